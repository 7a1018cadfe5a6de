// The hooks a game installs its content through: mesh providers that run on the library's next
// use, picture families drawn from a shot, and flare styles made by code.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FlareStyle.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/ThumbnailStudio.h"

namespace kd::test {
namespace {

TEST(MeshProviderTest, RunsOnceOnTheNextUseAndNotBefore) {
    int runs = 0, builds = 0;
    MeshLibrary::addProvider([&] {
        ++runs;
        MeshLibrary::add("hooktest_box", [&] {
            ++builds;
            return MeshBuilder::box({1, 2, 3});
        });
        // A provider may queue another one: it runs in the same use.
        MeshLibrary::addProvider([&] {
            ++runs;
            MeshLibrary::add("hooktest_ball", [] { return MeshBuilder::sphere(0.5f, 8, 4); });
        });
    });
    EXPECT_EQ(runs, 0) << "adding a provider runs nothing";
    EXPECT_TRUE(MeshLibrary::has("hooktest_box"));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(MeshLibrary::has("hooktest_ball"));
    EXPECT_EQ(builds, 0) << "a provider names its meshes; they are built on first use";
    MeshRef box = MeshLibrary::get("hooktest_box");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->empty());
    EXPECT_EQ(MeshLibrary::get("hooktest_box"), box);
    const auto names = MeshLibrary::names();
    EXPECT_NE(std::find(names.begin(), names.end(), "hooktest_ball"), names.end());
    EXPECT_EQ(runs, 2) << "each provider runs once";
    EXPECT_EQ(builds, 1);
}

TEST(ThumbnailStudioTest, FamiliesNameSizedBlankPicturesAndTheirShots) {
    // "hookpic_" knows names ending in 's', shot with one box; "hookpic_big_" names ending in
    // 'b', twice as large, shot with nothing.
    MeshRef box = MeshBuilder::box({1, 1, 1});
    ThumbnailStudio::addFamily(
        "hookpic_", 16, [](const std::string& n) { return n.back() == 's'; },
        [box](const std::string&) {
            ThumbnailShot shot;
            shot.pieces.push_back(ThumbnailPiece{box, nullptr, Mat4::identity()});
            shot.viewFrom = {0, 0, 1};
            return shot;
        });
    ThumbnailStudio::addFamily(
        "hookpic_big_", 32, [](const std::string& n) { return n.back() == 'b'; },
        [](const std::string&) { return ThumbnailShot{}; });
    struct Row {
        const char* name;
        int size;    // 0: in no family
        int pieces;  // in its shot
    };
    const Row rows[] = {
        {"hookpic_s", 16, 1},      // the short family's
        {"hookpic_big_s", 16, 1},  // both prefixes fit; only the short family knows it
        {"hookpic_big_b", 32, 0},  // both prefixes fit; only the long family knows it
        {"hookpic_b", 0, 0},       // the long prefix does not fit
        {"hookpic_", 0, 0},        // the prefix alone
        {"other_s", 0, 0},         // no family's prefix
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ThumbnailStudio::sizeOf(r.name), r.size);
        EXPECT_EQ(ThumbnailStudio::compose(r.name).pieces.size(), static_cast<std::size_t>(r.pieces));
        EXPECT_EQ(TextureLibrary::has(r.name), r.size > 0);
        TextureRef t = TextureLibrary::get(r.name);
        ASSERT_EQ(t != nullptr, r.size > 0);
        if (!t) continue;
        EXPECT_TRUE(ThumbnailStudio::isThumbnail(*t));
        EXPECT_EQ(t->width, r.size);
        EXPECT_EQ(t->height, r.size);
        EXPECT_TRUE(t->rgba.empty()) << "no pixels held until someone reads them";
        t->ensurePixels();
        ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(r.size * r.size * 4));
        EXPECT_TRUE(std::all_of(t->rgba.begin(), t->rgba.end(), [](std::uint8_t b) { return b == 0; }));
    }
    const auto prefixes = ThumbnailStudio::prefixes();
    for (const char* p : {"hookpic_", "hookpic_big_"})
        EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), p), prefixes.end()) << p;
    EXPECT_FALSE(ThumbnailStudio::isThumbnail(*Texture::solid(16, 16, 0, 0, 0)));
}

TEST(FlareMakerTest, StylesMadeByCodeByNameFirstMakerWins) {
    auto maker = [](float brightness) {
        return [brightness](const std::string&) {
            auto s = std::make_shared<FlareStyle>();
            s->brightness = brightness;
            s->elements.push_back(FlareElement{TextureLibrary::get("glow"), 0.3f, 0, {1, 1, 1, 1}});
            return s;
        };
    };
    FlareStyle::addBuiltIns({"hookflare_a", "hookflare_b"}, maker(2));
    FlareStyle::addBuiltIns({"hookflare_b", "hookflare_c"}, maker(3));
    struct Row {
        const char* name;
        float brightness;
    };
    const Row rows[] = {{"hookflare_a", 2}, {"hookflare_b", 2} /* both have it: the first */, {"hookflare_c", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FlareRef s = FlareStyle::get(r.name);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->name, r.name) << "named by the library, whatever the maker said";
        EXPECT_FLOAT_EQ(s->brightness, r.brightness);
        EXPECT_EQ(FlareStyle::get(r.name), s) << "made once";
        const auto names = FlareStyle::builtInNames();
        EXPECT_NE(std::find(names.begin(), names.end(), r.name), names.end());
    }
    FlareStyle::clear();
    FlareRef again = FlareStyle::get("hookflare_a");
    ASSERT_TRUE(again) << "styles made by code come back after clear";
    EXPECT_FLOAT_EQ(again->brightness, 2);
    FlareStyle::clear();
}

}  // namespace
}  // namespace kd::test
