// The 3D view's scale: what "automatic" picks on each kind of renderer, how requests are kept in
// range, where a run's request comes from (command line over the saved setting), the command
// line's text, and the view's size in pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/render/RenderScale.h"
#include "platform/store/SavedStore.h"

namespace kd {
namespace {

TEST(RenderScale, ChoosesByRendererWhenAutomaticAndClampsRequests) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float requested;
        bool software;
        float expected;
    } cases[] = {
        {"automatic on software GL", 0, true, RenderScale::kSoftware},
        {"automatic on a GPU", 0, false, 1},
        {"a request is kept on software GL", 0.75f, true, 0.75f},
        {"a request is kept on a GPU", 0.5f, false, 0.5f},
        {"the smallest allowed", 0.25f, true, 0.25f},
        {"below the smallest", 0.1f, false, RenderScale::kMin},
        {"above the screen's size", 2, true, 1},
        {"negative: automatic", -0.5f, true, RenderScale::kSoftware},
        {"not a number: automatic", nan, false, 1},
        {"infinite: automatic", inf, true, RenderScale::kSoftware},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(RenderScale::choose(c.requested, c.software), c.expected) << c.what;
    // Automatic on software GL draws fewer pixels, and never below the floor.
    EXPECT_LT(RenderScale::kSoftware, 1.0f);
    EXPECT_GE(RenderScale::kSoftware, RenderScale::kMin);
}

TEST(RenderScale, TheCommandLineOverridesTheSavedSetting) {
    std::unique_ptr<SavedStore> store = makeMemoryStore();
    EXPECT_FLOAT_EQ(RenderScale::requested(std::nullopt, *store), 0) << "nothing saved: automatic";
    EXPECT_FLOAT_EQ(RenderScale::requested(0.5f, *store), 0.5f);
    store->setFloat(RenderScale::kSavedKey, 0.8f);
    EXPECT_FLOAT_EQ(RenderScale::requested(std::nullopt, *store), 0.8f) << "the saved setting";
    EXPECT_FLOAT_EQ(RenderScale::requested(0.3f, *store), 0.3f) << "the command line wins";
    store->setFloat(RenderScale::kSavedKey, 0);
    EXPECT_FLOAT_EQ(RenderScale::choose(RenderScale::requested(std::nullopt, *store), true), RenderScale::kSoftware)
        << "a saved 0 is automatic";
}

TEST(RenderScale, ParsesOnlyNumbersInRange) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    } cases[] = {
        {"0.5", 0.5f}, {"1", 1.0f}, {"0.25", 0.25f}, {"1.0", 1.0f}, {".75", 0.75f},
        {"0.2", std::nullopt},    // below the floor
        {"1.5", std::nullopt},    // above the screen
        {"0", std::nullopt},      // automatic is the option left out, not a value
        {"-1", std::nullopt},     {"", std::nullopt},      {"half", std::nullopt},
        {"0.5x", std::nullopt},   // trailing junk
        {"0,5", std::nullopt},    // a comma is not a decimal point here
        {"nan", std::nullopt},    {"inf", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<float> got = RenderScale::parse(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << "'" << c.text << "'";
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.expected) << c.text;
        }
    }
}

TEST(RenderScale, ViewPixelsRoundAndStayWithinTheScreen) {
    struct Case {
        int screen;
        float scale;
        int expected;
    } cases[] = {
        {1280, 1, 1280}, {1280, 0.5f, 640}, {720, 0.6f, 432}, {1280, 0.6f, 768},
        {1001, 0.5f, 501},   // rounds half up
        {3, 0.25f, 1},       // never empty
        {0, 0.5f, 1},        // a zero-sized screen still gets a pixel
        {1280, 3, 1280},     // a scale above 1 is clamped
        {1280, 0.1f, 320},   // below the floor, clamped to it
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderScale::pixels(c.screen, c.scale), c.expected) << c.screen << " at " << c.scale;
}

}  // namespace
}  // namespace kd
