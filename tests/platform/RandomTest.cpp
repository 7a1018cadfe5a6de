// The seedable random source and GUID texts.

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace kd {
namespace {

TEST(RandomTest, IntRangeIncludesBothBounds) {
    // Fixed seeds make each test draw the same numbers on every run, so the statistical checks
    // below do not fail by chance.
    Random::seed(1);
    struct Row {
        int min, max;
    };
    // {5, 5} has one possible value, and bounds given in reverse act as if they were in order.
    const Row rows[] = {{0, 3}, {-2, 2}, {5, 5}, {3, 0} /* swapped */, {-1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.min) + ".." + std::to_string(r.max));
        int lo = std::min(r.min, r.max), hi = std::max(r.min, r.max);
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            int v = Random::range(r.min, r.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        // Both ends count: -2..2 must give 2 - (-2) + 1 = 5 different values. 4000 draws make it
        // practically certain that each one turns up.
        EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1) << "every value, the top one included";
    }
    // The whole int range does not overflow.
    for (int i = 0; i < 100; ++i) (void)Random::range(INT_MIN, INT_MAX);
    // Roughly even: each of 0..3 near a quarter of 40000 draws.
    int counts[4] = {};
    // The spread to expect is about 87 (the root of 40000 x 1/4 x 3/4), so the margin of 600 is
    // wide and only a real bias fails.
    for (int i = 0; i < 40000; ++i) counts[Random::range(0, 3)]++;
    for (int c : counts) EXPECT_NEAR(c, 10000, 600);
}

TEST(RandomTest, FloatRanges) {
    Random::seed(2);
    // Started at the wrong ends, so the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        float r = Random::range(-2.5f, 7.5f);
        ASSERT_GE(r, -2.5f);
        // The top bound is allowed here, while value() above must stay below 1.
        ASSERT_LE(r, 7.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // About 100 of the 10000 draws should fall in each outer hundredth.
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_EQ(Random::range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, SameSeedSameSequence) {
    // Mixes ints, a float and a GUID, so all three must draw from the seeded state for the lists
    // to match.
    auto draw = [](uint64_t seed) {
        Random::seed(seed);
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i) out.push_back(std::to_string(Random::range(0, 1000)));
        out.push_back(std::to_string(Random::value()));
        out.push_back(Random::guid());
        return out;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(RandomTest, GuidTexts) {
    Random::seed(3);
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string g = Random::guid();
        ASSERT_EQ(g.size(), 36u) << g;
        for (std::size_t k = 0; k < g.size(); ++k) {
            // The dashes part groups of 8, 4, 4, 4 and 12 digits. Position 14 thus begins the
            // third group, which holds the version, and 19 the fourth, whose top two bits are 10:
            // 8, 9, a or b.
            if (k == 8 || k == 13 || k == 18 || k == 23)
                ASSERT_EQ(g[k], '-') << g;
            else
                ASSERT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'a' && g[k] <= 'f')) << g;
        }
        EXPECT_EQ(g[14], '4') << "version 4: " << g;
        EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << "variant: " << g;
        seen.insert(g);
    }
    // The set drops duplicates, so a full count means no GUID came twice.
    EXPECT_EQ(seen.size(), 2000u);
}

}  // namespace
}  // namespace kd
