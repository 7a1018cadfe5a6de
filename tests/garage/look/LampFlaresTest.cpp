// The lamps' flare looks: twelve head-light and twelve fog-light styles, each unlike the others,
// reached by name through FlareStyle.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "garage/look/LampFlares.h"
#include "platform/core/Log.h"
#include "platform/render/FlareStyle.h"

namespace kd::test {
namespace {

TEST(LampFlaresTest, TwelveDistinctLooksPerLampKindByName) {
    const std::vector<std::string> names = lampFlareNames();
    ASSERT_EQ(names.size(), 24u);
    EXPECT_EQ(names.front(), "head_0");
    EXPECT_EQ(names[11], "head_11");
    EXPECT_EQ(names[12], "fog_0");
    EXPECT_EQ(names.back(), "fog_11");
    const std::vector<std::string> builtIns = FlareStyle::builtInNames();
    auto signature = [](const FlareStyle& s) {
        std::string sig = std::to_string(s.brightness);
        for (const FlareElement& e : s.elements)
            sig += "|" + e.texture->name + std::to_string(e.size) + std::to_string(e.offset) +
                   std::to_string(e.color.r) + std::to_string(e.color.b);
        return sig;
    };
    std::set<std::string> seen;
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        EXPECT_NE(std::find(builtIns.begin(), builtIns.end(), n), builtIns.end()) << "installed at start-up";
        FlareRef s = FlareStyle::get(n);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->name, n);
        ASSERT_FALSE(s->elements.empty());
        for (const FlareElement& e : s->elements) EXPECT_TRUE(e.texture);
        EXPECT_TRUE(seen.insert(signature(*s)).second) << "looks like another style";
    }
    // Past either table, and names that only look alike, are no lamp looks.
    Log::setEcho(false);
    for (const char* n : {"head_12", "fog_12", "head_", "head_01x", "tail_0"}) EXPECT_FALSE(FlareStyle::get(n)) << n;
    Log::setEcho(true);
}

}  // namespace
}  // namespace kd::test
