// The item buttons' states: locked items show lock and price, owned ones a tick instead, the
// fitted one a frame too; the marks follow every buy and select. And the store panel's shortfall
// sentence and its way to the levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "garage/ShopGrid.h"
#include "platform/ui/Image.h"
#include "platform/ui/PartGrid.h"
#include "state/Utilities.h"
#include "tests/garage/MenuFixture.h"

namespace menutest {
namespace {

namespace fs = std::filesystem;

// An unopened file yields an empty string here, not an error, so a wrong path only shows up later,
// when the template text is put to use.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Grids of four categories, built from the shipped item button, and a text for the shortfall.
std::string gridsRoot() {
    // The text opens with a comma because it continues a list of scene objects that already has
    // entries. Used on its own it would not be valid JSON.
    std::ostringstream o;
    o << R"(, {"name": "Grids", "components": [{"type": "Canvas"}], "children": [)";
    // Each row pairs a category key with its Menu handler. The key serves as both the object's
    // name and the grid's source, so open() can find a grid by its category. The grids start
    // inactive and stay so until open() switches them on.
    const char* rows[][2] = {{"jant", "JantClick"}, {"ton", "TamponOnClick"}, {"spoyler", "SpoilerClick"}, {"renk", "ColorClick"}};
    for (std::size_t i = 0; i < std::size(rows); ++i)
        o << (i ? ", " : "") << R"({"name": ")" << rows[i][0] << R"(", "active": false, "components": [
            {"type": "PartGrid", "source": ")" << rows[i][0] << R"(", "itemTemplate": "PartItem", "perPage": 100,
             "onClick": [{"target": "Menu", "call": "Menu.)" << rows[i][1] << R"("}]}]})";
    o << R"(]}, {"name": "Need", "components": [{"type": "Text"}]})";
    return o.str();
}

// Fixture for tests that need real item grids. SetUp() only prepares what the scene will use;
// start() then builds the menu, and open() brings one grid to life. A test can therefore write a
// save into the store before start() and see how the menu picks it up.
class ShopGridTest : public MenuFixture {
protected:
    void SetUp() override {
        ShopGrid::install();
        kd::Localization::setStringsDir((fs::path(KESTRALA_SOURCE_DIR) / "assets" / "strings").string());
        // The shortfall sentences are compared word for word, so the language has to be fixed.
        kd::Localization::setCurrentLanguage("English");
        // The name must match the itemTemplate given in gridsRoot(), and the template is added
        // before start() builds the scene that refers to it.
        addTemplate("PartItem", readFile(fs::path(KESTRALA_SOURCE_DIR) / "assets" / "templates" / "PartItem.json"));
    }
    void start() {
        startMenu(gridsRoot());
        // The scene text does not link "Need" to the menu, so the field is set by hand once the
        // object exists.
        menu().storeNeedText = comp<kd::Text>("Need");
    }
    kd::PartGrid& open(const std::string& key) {
        at("Grids/" + key)->setActive(true);
        // The grid was inactive until now; it gets one step to build its buttons before built() is
        // checked.
        step();
        auto* g = comp<kd::PartGrid>("Grids/" + key);
        EXPECT_TRUE(g && g->built()) << key;
        return *g;
    }
    /// The first `n` buttons' marks as letters: L locked (lock and price, no tick), O owned (tick,
    /// no price, no lock, no frame), F fitted (tick and frame), ? anything else.
    static std::string marks(kd::PartGrid& g, std::size_t n) {
        std::string out;
        // A grid with fewer than n buttons gives a shorter string, so the comparison fails instead
        // of reading past the end.
        for (std::size_t i = 0; i < n && i < g.buttons().size(); ++i) {
            kd::Transform& t = g.buttons()[i]->transform();
            auto on = [&](const char* child) {
                kd::GameObject* c = t.find(child);
                EXPECT_NE(c, nullptr) << child;
                // activeSelf looks at the child's own switch, so the marks do not depend on
                // whether a parent is hidden.
                return c && c->activeSelf();
            };
            // All four children are read before a letter is chosen, so a half-updated button, say
            // a tick beside a price, becomes '?' and cannot pass for a valid state.
            const bool lock = on("Lock"), price = on("Price"), tick = on("Mark"), frame = on("Frame");
            if (lock && price && !tick && !frame)
                out += 'L';
            else if (!lock && !price && tick && !frame)
                out += 'O';
            else if (!lock && !price && tick && frame)
                out += 'F';
            else
                out += '?';
        }
        return out;
    }
    void confirmOffer() {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(menu().pendingPurchase());
        menu().pendingPurchase()->Confirm();
    }
};

TEST_F(ShopGridTest, MarksFollowEveryBuyAndSelect) {
    // A script of steps on the rims and what the first five rim buttons show after each.
    enum class Do { Nothing, Buy, Press, Cancel, SetMoney };
    struct Step {
        Do what;
        int value;
        const char* rims;  // marks of rims 0..4 afterwards
        const char* why;
    };
    // The rows build on each other: each starts from the save and the open offer the previous one
    // left. Cancel needs the offer made by the press on rim 3, and the last purchase is paid from
    // the 100000 set two rows earlier than that cancel.
    const Step steps[] = {
        {Do::Nothing, 0, "FLLLL", "a fresh save: the stock rim is fitted, the rest are locked"},
        {Do::Buy, 1, "OFLLL", "rim 1 bought: owned and fitted, the stock rim only owned"},
        {Do::Press, 0, "FOLLL", "the stock rim selected again: rim 1 stays owned"},
        {Do::Press, 1, "OFLLL", "an owned rim is selected at once"},
        {Do::Press, 2, "OFLLL", "too dear now (the store panel): nothing changes"},
        {Do::SetMoney, 100000, "OFLLL", "money alone changes no mark"},
        {Do::Press, 3, "OFLLL", "an offer while the buy question is open changes nothing yet"},
        {Do::Cancel, 0, "OFLLL", "and neither does its cancel"},
        {Do::Buy, 4, "OOLLF", "a second purchase: the first stays owned"},
    };
    start();
    // The grid is opened once, before the script, so every later change of marks has to reach
    // buttons that already exist.
    kd::PartGrid& rims = open("jant");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        switch (s.what) {
            case Do::Nothing:
                break;
            case Do::Buy:
                press("JantClick", s.value);
                confirmOffer();
                break;
            case Do::Press:
                press("JantClick", s.value);
                break;
            case Do::Cancel:
                menu().pendingPurchase()->Cancel();
                break;
            case Do::SetMoney:
                store().setInt("money", s.value);
                break;
        }
        EXPECT_EQ(marks(rims, 5), s.rims);
    }
}

TEST_F(ShopGridTest, EachGridShowsItsOwnCategorysStateWhenBuilt) {
    // Saved before the menu starts: bought spoilers 2 and 3, spoiler 3 fitted, paint 5 bought.
    store().setInt("s_2", 1);
    store().setInt("s_3", 1);
    store().setInt("spoyler", 3);
    store().setInt("c_5", 1);
    start();
    EXPECT_EQ(marks(open("spoyler"), 5), "OLOFL") << "bought items are owned, the saved one fitted";
    EXPECT_EQ(marks(open("renk"), 6), "FLLLLO");
    // The front bumper's stock is item 1 (free, so owned without a flag) and item 0 is owned too.
    EXPECT_EQ(marks(open("ton"), 3), "OFL");
    // Showing a free item as fitted must not write a purchase flag for it.
    EXPECT_FALSE(store().hasKey("to_1"));
    // A purchase in one category leaves the other grids alone.
    store().setInt("money", 100000);
    // Buying paint 2 moves the fitted mark from 0 to 2 while paint 5 stays owned: "FLLLLO" becomes
    // "OLFLLO".
    press("ColorClick", 2);
    confirmOffer();
    EXPECT_EQ(marks(*comp<kd::PartGrid>("Grids/renk"), 6), "OLFLLO");
    EXPECT_EQ(marks(*comp<kd::PartGrid>("Grids/spoyler"), 5), "OLOFL");
    EXPECT_EQ(marks(*comp<kd::PartGrid>("Grids/ton"), 3), "OFL");
}

TEST_F(ShopGridTest, TheStateRuleMatchesAPress) {
    start();
    // These are written after the menu has started, so the rule has to answer from the store as it
    // is now.
    store().setInt("j_7", 1);
    store().setInt("jant", 7);
    struct Case {
        const char* key;
        int index;
        ShopGrid::State state;
        const char* why;
    };
    const Case cases[] = {
        {"jant", 0, ShopGrid::State::Owned, "the stock item is always owned"},
        {"jant", 7, ShopGrid::State::Fitted, "bought and saved"},
        {"jant", 8, ShopGrid::State::Locked, "priced and not bought"},
        {"ton", 1, ShopGrid::State::Fitted, "free, and the fresh game's front bumper"},
        {"ton", 2, ShopGrid::State::Locked, "priced"},
        {"jant", -1, ShopGrid::State::Locked, "no such item"},
        {"nothing", 0, ShopGrid::State::Locked, "no such category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ShopGrid::state(c.key, c.index), c.state);
    }
}

TEST_F(ShopGridTest, DarkPicturesSitOnTheLightPlate) {
    const kd::Color light = ShopGrid::plateColour({"", "circle", kd::Color::fromBytes(20, 20, 20), {}});
    const kd::Color dark = ShopGrid::plateColour({"", "circle", kd::Color::fromBytes(240, 240, 240), {}});
    // The sums run over three channels: above 2.0 means an average over two thirds, below 1.2 an
    // average under 0.4.
    EXPECT_GT(light.r + light.g + light.b, 2.0f) << "a black swatch on a light plate";
    EXPECT_LT(dark.r + dark.g + dark.b, 1.2f) << "a white swatch on a dark plate";
    struct Case {
        std::array<int, 3> rgb;
        bool lightPlate;
    };
    // A plain average could not split these colours: red averages 85 and green about 67, yet red
    // needs the light plate and green does not.
    const Case cases[] = {{{50, 50, 50}, true}, {{28, 15, 69}, true}, {{255, 0, 0}, true}, {{255, 240, 0}, false},
                          {{0, 200, 0}, false}, {{255, 255, 255}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2]);
        kd::Color p = ShopGrid::plateColour({"", "circle", kd::Color::fromBytes(c.rgb[0], c.rgb[1], c.rgb[2]), {}});
        EXPECT_EQ(p == light, c.lightPlate);
    }
}

TEST_F(ShopGridTest, TheStorePanelSaysHowMuchIsMissing) {
    struct Case {
        int money;
        int rim;
        const char* text;
    };
    // Each amount is price minus money. Rim 1 costs 15,000, so 14,999 leaves 1; rim 12 costs
    // 32,000, so 2,500 leaves 29,500.
    const Case cases[] = {
        {0, 1, "You need 15,000 more."},       // nothing at all
        {14999, 1, "You need 1 more."},        // one short
        {2500, 12, "You need 29,500 more."},   // a dearer rim
        {31999, 12, "You need 1 more."},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store().setInt("money", c.money);
        // Cleared so that a sentence left from the previous row cannot satisfy the check.
        menu().storeNeedText->text.clear();
        press("JantClick", c.rim);
        EXPECT_TRUE(active("Popups/StorePanel"));
        EXPECT_EQ(menu().storeNeedText->text, c.text);
        call("StorePanel_back");
    }
    EXPECT_EQ(ShopTable::shortfallText(1234567), "You need 1,234,567 more.");
    kd::Localization::setCurrentLanguage("Turkish");
    EXPECT_EQ(ShopTable::shortfallText(1500), "Daha 1,500 gerekiyor.");
    // The language is not tied to this menu, so it is put back for whatever runs next.
    kd::Localization::setCurrentLanguage("English");
}

TEST_F(ShopGridTest, TheLevelsButtonPutsTheGarageAwayAndOpensTheModes) {
    start();
    call("Garage");
    step(70);
    call("Jant");
    step(70);
    ASSERT_TRUE(active("Canvas/Jant_btn"));
    // With no money the press leads to the store panel instead of a purchase offer.
    store().setInt("money", 0);
    press("JantClick", 3);
    ASSERT_TRUE(active("Popups/StorePanel"));
    call("StorePanel_levels");
    // No step has run since the call, so these checks require the garage to be put away at once,
    // not slid out over time.
    EXPECT_FALSE(active("Popups/StorePanel"));
    EXPECT_TRUE(active("Canvas"));
    EXPECT_FALSE(obj("Canvas/Jant_btn")->activeSelf());
    EXPECT_FALSE(obj("Canvas/Garage")->activeSelf());
    EXPECT_EQ(obj("Canvas/Garage")->transform().localPosition().x, 1280) << "back in the right-hand slot";
    // The modes screen, unlike the garage, is given time to slide to its place, hence the
    // tolerance below.
    step(70);
    EXPECT_TRUE(active("Canvas/Modes"));
    EXPECT_NEAR(obj("Canvas/Modes")->transform().localPosition().x, 0, 1e-3f);
    EXPECT_EQ(store().getInt("jant", 0), 0) << "the garage car kept its saved rim";
    EXPECT_EQ(Utilities::GetMoney(), 0);
}

}  // namespace
}  // namespace menutest
