// The garage panels' paging and the item buttons' price tags.
#include <gtest/gtest.h>

#include <filesystem>

#include "garage/MoneyLabel.h"
#include "garage/PanelPages.h"
#include "garage/PriceTag.h"
#include "platform/services/Localization.h"
#include "platform/services/NumberFormat.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Text.h"
#include "state/Utilities.h"
#include "tests/platform/EngineFixture.h"

namespace {

using kd::test::EngineFixture;

// A panel with three pages and a caption; the panel starts inactive, as the garage's do.
const char* kPaged = R"({"objects": [
  {"name": "Panel", "active": false, "components": [
     {"type": "PanelPages", "pages": ["Panel/P1", "Panel/P2", "Panel/P3"], "pageText": "Panel/Caption"}],
   "children": [
     {"name": "P1"}, {"name": "P2", "active": false}, {"name": "P3", "active": false},
     {"name": "Caption", "components": [{"type": "Text"}]}]}
]})";

class PanelPagesTest : public EngineFixture {
protected:
    void SetUp() override {
        loadScene("paged", kPaged);
        at("Panel")->setActive(true);
        step();
        pages = comp<PanelPages>("Panel");
        ASSERT_NE(pages, nullptr);
    }
    /// Which pages are on show, as "100" for the first only.
    std::string shown() {
        std::string s;
        for (const char* p : {"Panel/P1", "Panel/P2", "Panel/P3"}) s += at(p)->activeSelf() ? '1' : '0';
        return s;
    }
    std::string caption() { return comp<kd::Text>("Panel/Caption")->text; }
    PanelPages* pages = nullptr;
};

TEST_F(PanelPagesTest, StepsThroughThePagesAndWrapsAtBothEnds) {
    struct Step {
        const char* press;  // "next" or "prev"
        const char* shown;
        const char* caption;
    };
    const Step steps[] = {
        {"next", "010", "2 / 3"},
        {"next", "001", "3 / 3"},
        {"next", "100", "1 / 3"},  // past the last page: back to the first
        {"prev", "001", "3 / 3"},  // before the first: the last
        {"prev", "010", "2 / 3"},
    };
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(caption(), "1 / 3");
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.press) + " -> " + s.shown);
        if (std::string(s.press) == "next")
            pages->Next();
        else
            pages->Prev();
        EXPECT_EQ(shown(), s.shown);
        EXPECT_EQ(caption(), s.caption);
    }
}

TEST_F(PanelPagesTest, AnIndexSetFromOutsideIsShownAndKeptInRange) {
    struct Case {
        int index;
        int kept;
        const char* shown;
    };
    const Case cases[] = {{2, 2, "001"}, {7, 2, "001"}, {-3, 0, "100"}, {1, 1, "010"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        pages->index = c.index;
        step();  // a script's `set field` is followed after the frame's update
        EXPECT_EQ(pages->index, c.kept);
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(PanelPagesTest, ReopeningThePanelShowsTheSamePageAlone) {
    pages->Next();
    at("Panel/P1")->setActive(true);  // something else switched a page on
    at("Panel")->setActive(false);
    at("Panel")->setActive(true);
    EXPECT_EQ(shown(), "010");
}

TEST(PanelPagesEmpty, NoPagesIsHarmless) {
    PanelPages p;
    p.Next();
    p.Prev();
    p.show();
    EXPECT_EQ(p.index, 0);
}

class PriceTagTest : public EngineFixture {
protected:
    void SetUp() override {
        engine().setAssetDir((std::filesystem::path(KESTRALA_SOURCE_DIR) / "assets").string());
        kd::Localization::reset();
        kd::Localization::setCurrentLanguage("English");
        kd::NumberFormat::setCulture("en-US");
    }
    void TearDown() override {
        kd::NumberFormat::setCulture("");
        kd::Localization::reset();
    }
};

TEST_F(PriceTagTest, ShowsThePriceInDigitGroupsOrTheWordForFree) {
    loadScene("tags", R"({"objects": [
      {"name": "A", "components": [{"type": "Text"}, {"type": "PriceTag", "price": 15000}]},
      {"name": "B", "components": [{"type": "Text"}, {"type": "PriceTag", "price": 0}]},
      {"name": "C", "components": [{"type": "PriceTag", "price": 1234567, "text": "D"}]},
      {"name": "D", "components": [{"type": "Text", "text": "old"}]}
    ]})");
    step();
    EXPECT_EQ(comp<kd::Text>("A")->text, "15,000");
    EXPECT_EQ(comp<kd::Text>("B")->text, "FREE");
    EXPECT_EQ(comp<kd::Text>("D")->text, "1,234,567");  // the Text it names, not its own object

    // A switch of language changes the word for free at the next frame; the digits stay.
    kd::Localization::setCurrentLanguage("Turkish");
    step();
    EXPECT_EQ(comp<kd::Text>("B")->text, "ÜCRETSİZ");
    EXPECT_EQ(comp<kd::Text>("A")->text, "15,000");

    // A new price is shown at the next frame.
    comp<PriceTag>("A")->price = 0;
    step();
    EXPECT_EQ(comp<kd::Text>("A")->text, "ÜCRETSİZ");
}

TEST_F(PriceTagTest, FollowsTheDeviceCulture) {
    struct Case {
        const char* culture;
        int price;
        const char* shown;
    };
    const Case cases[] = {{"en-US", 32500, "32,500"}, {"tr-TR", 32500, "32.500"}, {"en-US", 999, "999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.culture);
        kd::NumberFormat::setCulture(c.culture);
        EXPECT_EQ(PriceTag::label(c.price), c.shown);
    }
}

TEST_F(PriceTagTest, TheStorePanelsBalanceFollowsTheWallet) {
    auto previous = kd::installSavedStore(kd::makeMemoryStore());
    loadScene("store", R"({"objects": [
      {"name": "Amount", "active": false, "components": [{"type": "Text"}, {"type": "MoneyLabel"}]}
    ]})");
    at("Amount")->setActive(true);
    EXPECT_EQ(comp<kd::Text>("Amount")->text, "17,500");  // a first start's balance
    Utilities::RemoveMoney(17000);
    step();
    EXPECT_EQ(comp<kd::Text>("Amount")->text, "500");
    kd::installSavedStore(std::move(previous));
}

}  // namespace
