// The garage's groups: a tab shows its group's category tiles, laid out in its grid, and hides the
// others'. The shipped garage reaches every panel through exactly one group, and every group and
// category has an icon of its own (drawn, and different pixel for pixel from every other).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "garage/GarageGroups.h"
#include "garage/GarageIcons.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// Garage starts inactive, so activating it in SetUp is the first enable. B1 has a position of its
// own, (5, 5), which the grid must replace, and TabC has no tiles so that the empty group can be
// tested.
const char* kGroups = R"({"objects": [
  {"name": "Garage", "active": false, "components": [
     {"type": "GarageGroups", "columns": 2, "first": [100, -50, 0], "step": [120, -110, 0],
      "onColor": "#ffd23f", "offColor": "#2c3a66",
      "groups": [
        {"tab": "Garage/TabA", "tiles": ["Garage/A1", "Garage/A2", "Garage/A3"]},
        {"tab": "Garage/TabB", "tiles": ["Garage/B1"]},
        {"tab": "Garage/TabC", "tiles": []}]}],
   "children": [
     {"name": "TabA", "components": [{"type": "Image"}]}, {"name": "TabB", "components": [{"type": "Image"}]},
     {"name": "TabC", "components": [{"type": "Image"}]},
     {"name": "A1"}, {"name": "A2"}, {"name": "A3"}, {"name": "B1", "position": [5, 5, 0]}]}
]})";

class GarageGroupsTest : public EngineFixture {
protected:
    void SetUp() override {
        loadScene("groups", kGroups);
        // Activated only after the load, so that the component's enable runs with all its tabs and
        // tiles in place.
        at("Garage")->setActive(true);
        step();
        groups = comp<GarageGroups>("Garage");
        ASSERT_NE(groups, nullptr);
    }
    // One character for each tile in the order A1, A2, A3, B1, with 1 for shown: "1110" is the
    // first group. activeSelf reads the tile's own flag and not that of its parents.
    std::string shown() {
        std::string s;
        for (const char* t : {"A1", "A2", "A3", "B1"}) s += at(std::string("Garage/") + t)->activeSelf() ? '1' : '0';
        return s;
    }
    // A tab counts as chosen by its colour alone, which is the mark the player sees.
    bool chosen(const char* tab) { return comp<Image>(std::string("Garage/") + tab)->color == groups->onColor; }
    GarageGroups* groups = nullptr;
};

TEST_F(GarageGroupsTest, ATabShowsItsTilesInTheGridAndHidesTheOthers) {
    struct Case {
        int show;
        // The index after Show has brought the request into range: 7 becomes 2 and -3 becomes 0.
        int index;
        const char* tiles;
        const char* tab;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, "1110", "TabA", "the first group"},
        {1, 1, "0001", "TabB", "the second: the first group's tiles go"},
        {2, 2, "0000", "TabC", "an empty group hides every tile"},
        {7, 2, "0000", "TabC", "past the end: the last group"},
        {-3, 0, "1110", "TabA", "below 0: the first"},
    };
    EXPECT_EQ(shown(), "1110") << "the first enable shows group 0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // No frame runs between this and the checks, so Show has to take effect at once.
        groups->Show(c.show);
        EXPECT_EQ(groups->index, c.index);
        EXPECT_EQ(shown(), c.tiles);
        // Checks every tab, so a previous one that kept its colour fails as well.
        for (const char* tab : {"TabA", "TabB", "TabC"}) EXPECT_EQ(chosen(tab), std::string(tab) == c.tab) << tab;
    }
    groups->Show(0);
    // Two to a row from `first` by `step`.
    const Vec3 expected[] = {{100, -50, 0}, {220, -50, 0}, {100, -160, 0}};
    // In the same order as `expected`. With two columns, tile i stands in column i % 2 and row i /
    // 2: A3, i = 2, is in column 0 of row 1, at y -50 - 110 = -160.
    const char* tiles[] = {"A1", "A2", "A3"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(std::string("Garage/") + tiles[i])->transform().localPosition(), expected[i]) << tiles[i];
    groups->Show(1);
    EXPECT_EQ(at("Garage/B1")->transform().localPosition(), (Vec3{100, -50, 0})) << "each group from the first slot";
}

TEST_F(GarageGroupsTest, AnIndexSetFromAScriptIsFollowed) {
    // Writes the field without calling Show; the component has to notice the change in its next
    // frame.
    groups->index = 1;
    step();
    EXPECT_EQ(shown(), "0001");
    EXPECT_TRUE(chosen("TabB"));
}

// Mixes the bytes one after another, so their order counts and not just their values. The unsigned
// product wraps round, which is well defined. A missing texture gives 0, so the caller checks that
// the sprite exists first.
std::uint64_t pixelHash(const std::string& sprite) {
    TextureRef t = SpriteLibrary::texture(sprite);
    if (!t) return 0;
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : t->rgba) h = (h ^ b) * 1099511628211ull;
    return h;
}

int opaquePixels(const std::string& sprite) {
    TextureRef t = SpriteLibrary::texture(sprite);
    int n = 0;
    // Starts at byte 3 and goes on by 4, which is the alpha of each RGBA pixel; an alpha of 128 or
    // less does not count. Without a texture the loop does not run and the result is 0.
    for (std::size_t i = 3; t && i < t->rgba.size(); i += 4) n += t->rgba[i] > 128 ? 1 : 0;
    return n;
}

TEST(GarageIcons, EveryIconIsDrawnAndDiffersFromEveryOther) {
    // Must come before any lookup below.
    installGarageIcons();
    std::vector<std::string> all = garageGroupIconNames();
    for (const std::string& n : garageCategoryIconNames()) all.push_back(n);
    ASSERT_EQ(garageGroupIconNames().size(), 6u);
    ASSERT_EQ(garageCategoryIconNames().size(), 29u);
    std::map<std::uint64_t, std::string> seen;
    for (const std::string& n : all) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(SpriteLibrary::has(n));
        const int opaque = opaquePixels(n);
        // The bounds are shares of the whole square: more than a twentieth of it and less than
        // three quarters must be opaque.
        EXPECT_GT(opaque, SpriteLibrary::kSize * SpriteLibrary::kSize / 20) << "a picture, not a speck";
        EXPECT_LT(opaque, SpriteLibrary::kSize * SpriteLibrary::kSize * 3 / 4) << "a shape, not a filled square";
        // emplace leaves an existing entry alone and returns it, so when the hash was seen before,
        // `it->second` names the earlier icon.
        auto [it, fresh] = seen.emplace(pixelHash(n), n);
        EXPECT_TRUE(fresh) << "the same pixels as " << it->second;
    }
}

TEST(GarageIcons, TheShippedGarageReachesEveryPanelThroughOneGroupWithItsOwnIcons) {
    const fs::path assets = fs::path(KESTRALA_SOURCE_DIR) / "assets";
    Engine engine;
    // Set before the load, because the scene "menu" is to come from the shipped assets.
    engine.setAssetDir(assets.string());
    Result<void> r = engine.loadNow("menu");
    ASSERT_TRUE(r.ok()) << r.error();
    GameObject* garage = engine.scene().findPath("Canvas/Garage");
    ASSERT_NE(garage, nullptr);
    auto* groups = garage->getComponent<GarageGroups>();
    ASSERT_NE(groups, nullptr);
    // One group for each group icon; with the comparison of the icon sets further down, this means
    // that no two tabs share one.
    ASSERT_EQ(groups->groups.size(), garageGroupIconNames().size());

    // Sets drop repeats, while `tiles` counts every tile. When both come to 29, no handler and no
    // icon was used twice.
    std::set<std::string> handlers, tileIcons, tabIcons;
    std::size_t tiles = 0;
    for (const GarageGroup& g : groups->groups) {
        ASSERT_TRUE(g.tab);
        SCOPED_TRACE(g.tab->name());
        EXPECT_FALSE(g.tiles.empty());
        const auto* icon = g.tab->transform().find("Icon");
        ASSERT_NE(icon, nullptr);
        tabIcons.insert(icon->getComponent<Image>()->sprite);
        for (const Ref<GameObject>& t : g.tiles) {
            ASSERT_TRUE(t);
            ++tiles;
            const Button* b = t->getComponent<Button>();
            ASSERT_TRUE(b && !b->onClick.empty());
            // The first click action of a tile stands for the panel it opens, so a tile has to
            // keep that action at the front.
            handlers.insert(b->onClick.front().handler);
            const GameObject* pic = t->transform().find("Pic");
            ASSERT_NE(pic, nullptr);
            const Image* img = pic->getComponent<Image>();
            ASSERT_NE(img, nullptr) << t->name() << ": a drawn icon, not a picture of a part";
            EXPECT_TRUE(SpriteLibrary::has(img->sprite)) << img->sprite;
            tileIcons.insert(img->sprite);
        }
    }
    EXPECT_EQ(tiles, 29u) << "every garage panel";
    EXPECT_EQ(handlers.size(), 29u) << "each panel through one tile only";
    EXPECT_EQ(tileIcons.size(), 29u) << "no two tiles share an icon";
    EXPECT_EQ(tabIcons, std::set<std::string>(garageGroupIconNames().begin(), garageGroupIconNames().end()));
    // No tile of the garage is left outside the groups.
    std::size_t buttons = 0;
    // Counts the garage's direct children that have both a Button and a "Pic" child, the same
    // marks the grouped tiles were required to have. A tile left out of the groups makes this
    // number larger than `tiles`.
    for (const GameObject* c : garage->transform().children())
        if (c->getComponent<Button>() && c->transform().find("Pic")) ++buttons;
    EXPECT_EQ(buttons, tiles);
}

}  // namespace
}  // namespace kd::test
