// Item grids built at run time: nothing before the first enable, then pages of copies of the
// item template, laid out, bound with the item's index, pictured as the provider says; built
// once; a provider or template that fails leaves the panel empty and says why.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PartGrid.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {

/// Takes the item index a grid button passes.
class GridProbe : public Component {
public:
    // Both handlers write to the shared event log, so a test can see which binding ran, with which
    // index and in what order.
    void Picked(int i) { events().push_back("Picked " + std::to_string(i)); }
    void Again(int i) { events().push_back("Again " + std::to_string(i)); }
};
// The scene finds handlers by these strings: "GridProbe.Picked" in an onClick entry is the
// component type, then the name registered here. Renaming one side alone breaks the binding.
KD_COMPONENT(GridProbe) {
    t.handler("Picked", &GridProbe::Picked);
    t.handler("Again", &GridProbe::Again);
}

namespace {

// Pic starts with a RectTransform and nothing to draw. An Image or RawImage found on it later was
// therefore added by the grid's build, which the picture test relies on.
const char* kCell = R"({"objects": [
  {"name": "Cell", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
   "children": [
     {"name": "Pic", "components": [{"type": "RectTransform"}]},
     {"name": "Caption", "components": [{"type": "RectTransform"}]}]}
]})";

// A panel with a grid of `source`, 3 to a row, 6 to a page, and arrows shown only when paged.
std::string panelScene(const std::string& source, const std::string& itemTemplate = "Cell") {
    // Panel starts inactive so that loading the scene does not enable the grid. Next and Prev
    // exist from the start, so Sheet has 2 children before any build. A cell in column c and row r
    // of its page lies at (-100 + 100c, 40 - 80r): the sixth cell, column 2 and row 1, is at (100,
    // -40).
    return R"({"objects": [
  {"name": "Probe", "components": [{"type": "GridProbe"}]},
  {"name": "Panel", "active": false, "children": [
    {"name": "Sheet", "components": [
       {"type": "PartGrid", "source": ")" +
           source + R"(", "itemTemplate": ")" + itemTemplate + R"(",
        "onClick": [{"target": "Probe", "call": "GridProbe.Picked"}, {"target": "Probe", "call": "GridProbe.Again"}],
        "columns": 3, "perPage": 6, "first": [-100, 40, 0], "step": [100, -80, 0],
        "pagedOnly": ["Panel/Sheet/Next", "Panel/Sheet/Prev"]}],
     "children": [{"name": "Next"}, {"name": "Prev"}]}]}
]})";
}

/// `n` items: even ones a sprite swatch, odd ones a texture.
std::vector<PartGridItem> items(int n) {
    // The red value differs for each swatch, 0 for item 0 and 120 for item 12, so a swatch taken
    // from the wrong item shows. The two kinds also differ in size, which lets the tests check
    // that the size follows the item.
    std::vector<PartGridItem> out;
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0)
            out.push_back({"", "circle", Color::fromBytes(10 * i, 0, 0), {50, 40}});
        else
            out.push_back({"grid_test_tex", "", Color{1, 1, 1, 1}, {90, 60}});
    }
    return out;
}

class PartGridTest : public EngineFixture {
protected:
    void SetUp() override {
        // The provider and the hook are shared by all grids and outlast a test. The lambdas set
        // below capture this fixture, so the old ones are kept here and put back in TearDown,
        // before the fixture is destroyed.
        savedProvider_ = PartGrid::provider();
        savedHook_ = PartGrid::builtHook();
        auto tex = std::make_shared<Texture>();
        tex->name = "grid_test_tex";
        tex->width = tex->height = 2;
        // 2 x 2 pixels of 4 bytes make 16 bytes.
        tex->rgba.assign(16, 255);
        TextureLibrary::add("grid_test_tex", tex);
        // "few" gives 5 items, which fit one page of 6; other known names give 14, which need
        // three. The counter goes up before the check for "unknown", so refused requests count as
        // well.
        PartGrid::setProvider([this](const std::string& source, std::vector<PartGridItem>& out) {
            ++asked;
            if (source == "unknown") return false;
            out = items(source == "few" ? 5 : 14);
            return true;
        });
        // The hook only records what it sees and leaves the checks to the tests. The page flag is
        // sticky: one shown page in any call keeps it true.
        PartGrid::setBuiltHook([this](PartGrid& g) {
            ++hooked;
            hookSawButtons = static_cast<int>(g.buttons().size());
            for (const Ref<GameObject>& p : g.pages())
                hookSawPageShown = hookSawPageShown || p->activeSelf();
        });
        // The name has to match the default itemTemplate of panelScene, or each build here would
        // fail as in the missing template case.
        addTemplate("Cell", kCell);
    }
    void TearDown() override {
        PartGrid::setProvider(savedProvider_);
        PartGrid::setBuiltHook(savedHook_);
    }
    // Looked up again on each call, because a test may load a second scene and a kept pointer
    // would still mean the first grid.
    PartGrid* grid() { return comp<PartGrid>("Panel/Sheet"); }
    // -1 tells a hook that never ran from one that ran and saw no buttons.
    int asked = 0, hooked = 0, hookSawButtons = -1;
    bool hookSawPageShown = false;

private:
    PartGrid::Provider savedProvider_;
    PartGrid::BuiltHook savedHook_;
};

TEST_F(PartGridTest, NothingIsBuiltUntilThePanelFirstOpens) {
    loadScene("grid", panelScene("parts"));
    step();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(grid()->built());
    EXPECT_EQ(at("Panel/Sheet")->transform().childCount(), 2);
    // No step() follows, so the whole build, hook included, has to happen inside setActive.
    at("Panel")->setActive(true);
    EXPECT_TRUE(grid()->built());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(hookSawButtons, 14) << "the hook sees every button";
    EXPECT_FALSE(hookSawPageShown) << "the hook dresses them before any page shows";
}

TEST_F(PartGridTest, PagesHoldTheButtonsInOrderLaidOutByRowAndColumn) {
    loadScene("grid", panelScene("parts"));
    at("Panel")->setActive(true);
    // 14 items at 6 a page: 6, 6, 2.
    ASSERT_EQ(grid()->pages().size(), 3u);
    // This has to stop the test on failure, since the loop below indexes the buttons up to 13.
    ASSERT_EQ(grid()->buttons().size(), 14u);
    struct Row {
        int item;
        const char* path;
        float x, y;
    };
    // Item n belongs on page n / 6 + 1, in cell n % 6 of that page. Item 13 gives page 3, cell 1,
    // so row 0 and column 1: x = -100 + 100 = 0, y = 40. Pages are named from 1, while items are
    // named from 0 and keep counting across pages.
    const Row rows[] = {
        {0, "Panel/Sheet/Page1/Item0", -100, 40},   // first cell
        {2, "Panel/Sheet/Page1/Item2", 100, 40},    // end of the first row
        {3, "Panel/Sheet/Page1/Item3", -100, -40},  // second row
        {5, "Panel/Sheet/Page1/Item5", 100, -40},   // last of the page
        {6, "Panel/Sheet/Page2/Item6", -100, 40},   // a new page starts at the first cell
        {13, "Panel/Sheet/Page3/Item13", 0, 40},    // the short last page
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        GameObject* b = at(r.path);
        ASSERT_NE(b, nullptr);
        // Compares object identity, so the order of buttons() is tied to the item numbers in the
        // names.
        EXPECT_EQ(grid()->buttons()[static_cast<std::size_t>(r.item)].get(), b);
        EXPECT_FLOAT_EQ(b->transform().localPosition().x, r.x);
        EXPECT_FLOAT_EQ(b->transform().localPosition().y, r.y);
    }
    // Just the first page starts shown; the others exist already but are inactive, and at() finds
    // them all the same.
    EXPECT_TRUE(at("Panel/Sheet/Page1")->activeSelf());
    EXPECT_FALSE(at("Panel/Sheet/Page2")->activeSelf());
    EXPECT_FALSE(at("Panel/Sheet/Page3")->activeSelf());
    EXPECT_TRUE(at("Panel/Sheet/Next")->activeSelf());
    EXPECT_TRUE(at("Panel/Sheet/Prev")->activeSelf());
}

TEST_F(PartGridTest, EachButtonPassesItsOwnIndexToEveryBinding) {
    loadScene("grid", panelScene("parts"));
    at("Panel")->setActive(true);
    // The picks touch all three pages. An index counted within the page would pass for 0 and 4 but
    // give 5 for item 11 and 1 for item 13.
    for (int i : {0, 4, 11, 13}) {
        SCOPED_TRACE(i);
        auto* b = grid()->buttons()[static_cast<std::size_t>(i)]->getComponent<Button>();
        ASSERT_NE(b, nullptr);
        // Only the page on show takes presses.
        for (const Ref<GameObject>& p : grid()->pages())
            p->setActive(p.get() == b->transform().parent());
        // Cleared for each button, so the comparison below covers one click alone: both bindings
        // ran once, in the order the scene lists them.
        events().clear();
        b->click();
        EXPECT_EQ(events(), (std::vector<std::string>{"Picked " + std::to_string(i),
                                                      "Again " + std::to_string(i)}));
    }
}

TEST_F(PartGridTest, ThePictureIsTheItemsTextureOrSwatch) {
    loadScene("grid", panelScene("parts"));
    at("Panel")->setActive(true);
    // The provider fills its list with the same function, so want[i] equals the item the grid was
    // given. Items 0 and 6 are swatches, 1 and 13 textures.
    const std::vector<PartGridItem> want = items(14);
    for (int i : {0, 1, 6, 13}) {
        SCOPED_TRACE(i);
        const PartGridItem& w = want[static_cast<std::size_t>(i)];
        GameObject* pic = grid()->buttons()[static_cast<std::size_t>(i)]->transform().find("Pic");
        ASSERT_NE(pic, nullptr);
        auto* rect = pic->getComponent<RectTransform>();
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, w.size.x);
        EXPECT_FLOAT_EQ(rect->sizeDelta.y, w.size.y);
        auto* raw = pic->getComponent<RawImage>();
        auto* img = pic->getComponent<Image>();
        // An item with a texture name gets a RawImage, one without gets an Image; having both
        // components on Pic is an error.
        if (w.texture.empty()) {
            ASSERT_NE(img, nullptr);
            EXPECT_EQ(raw, nullptr);
            EXPECT_EQ(img->sprite, w.sprite);
            EXPECT_EQ(img->color, w.color);
            EXPECT_FALSE(img->raycastTarget) << "the button takes the touch";
        } else {
            ASSERT_NE(raw, nullptr);
            EXPECT_EQ(img, nullptr);
            EXPECT_EQ(raw->texture.get(), TextureLibrary::get("grid_test_tex").get());
            // Needed beside the line above: if the library had no such texture, two null pointers
            // would compare equal and pass.
            EXPECT_NE(raw->texture, nullptr);
        }
    }
}

TEST_F(PartGridTest, ASinglePageHidesThePageArrows) {
    loadScene("grid", panelScene("few"));
    at("Panel")->setActive(true);
    EXPECT_EQ(grid()->pages().size(), 1u);
    EXPECT_FALSE(at("Panel/Sheet/Next")->activeSelf());
    EXPECT_FALSE(at("Panel/Sheet/Prev")->activeSelf());
    // The arrows are hidden but the only page must still show, down to its last item.
    EXPECT_TRUE(at("Panel/Sheet/Page1/Item4")->activeInHierarchy());
}

TEST_F(PartGridTest, ReopeningThePanelBuildsNothingMore) {
    loadScene("grid", panelScene("parts"));
    at("Panel")->setActive(true);
    at("Panel")->setActive(false);
    at("Panel")->setActive(true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(hooked, 1);
    // Two arrows and three pages. A second build on reopening would add pages again and give 8.
    EXPECT_EQ(at("Panel/Sheet")->transform().childCount(), 2 + 3);
    // build() reports success when the grid is already built, so a caller may call it without
    // checking built() first.
    EXPECT_TRUE(grid()->build()) << "building again is a no-op";
    EXPECT_EQ(grid()->buttons().size(), 14u);
}

TEST_F(PartGridTest, AFailedBuildLeavesThePanelEmptyAndSaysWhy) {
    struct Case {
        const char* what;
        std::string scene;
        const char* logged;
    };
    // The first case fails in the provider, the second in finding the template. The second text
    // stops after the field's name, as only the start of that message is fixed here.
    const Case cases[] = {
        {"a source the game does not know", panelScene("unknown"),
         "Panel/Sheet: PartGrid: no items for source \"unknown\""},
        {"a missing template", panelScene("parts", "NoSuchCell"),
         "Panel/Sheet: PartGrid.itemTemplate: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clear();
        loadScene("grid", c.scene);
        at("Panel")->setActive(true);
        EXPECT_FALSE(grid()->built());
        // Still just the two arrows: a failed build must not leave pages behind.
        EXPECT_EQ(at("Panel/Sheet")->transform().childCount(), 2);
        // The counter is not reset between the cases, so 0 means that neither failure reached the
        // hook.
        EXPECT_EQ(hooked, 0);
        bool found = false;
        for (const std::string& line : Log::lines())
            found = found || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << c.logged;
    }
}

}  // namespace
}  // namespace kd::test
