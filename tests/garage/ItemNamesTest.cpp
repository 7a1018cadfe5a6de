// The shop's item names: every item of every category has a name a player would use, in every
// shipped language, and never the category's name with a number.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "garage/ItemNames.h"
#include "garage/ShopGrid.h"
#include "garage/ShopTable.h"
#include "platform/core/Log.h"
#include "platform/services/Localization.h"
#include "platform/ui/Font.h"

namespace {

namespace fs = std::filesystem;

class ItemNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        kd::Log::setEcho(false);
        kd::Localization::reset();
        kd::Localization::setStringsDir((fs::path(KESTRALA_SOURCE_DIR) / "assets" / "strings").string());
    }
    void TearDown() override {
        kd::Localization::reset();
        kd::Log::setEcho(true);
    }
    /// Every shop category with its item count, as the grids show them.
    static std::map<std::string, int> categories() { return ShopGrid::itemCounts(); }
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST_F(ItemNamesTest, EveryItemOfEveryCategoryHasAPlayersNameInEveryLanguage) {
    ASSERT_EQ(categories().size(), ShopTable::categories().size());
    for (const char* lang : {"English", "Turkish"}) {
        ASSERT_TRUE(kd::Localization::setCurrentLanguage(lang));
        for (const auto& [key, count] : categories()) {
            const std::string label = kd::Localization::get("cat_" + key);
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE(std::string(lang) + " " + key + " " + std::to_string(i));
                const std::string n = ItemNames::name(key, i);
                ASSERT_FALSE(n.empty());
                // Not "Rims 12": the category's label does not start it, nor is it the label
                // and the index in any case.
                EXPECT_EQ(n.rfind(label + " ", 0), std::string::npos) << n;
                EXPECT_NE(lower(n), lower(label + " " + std::to_string(i))) << n;
                // Sentence case: a capital first.
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(n[0])) ||
                            static_cast<unsigned char>(n[0]) >= 0x80)
                    << n;
            }
        }
    }
}

TEST_F(ItemNamesTest, EveryWordOfEveryNameHasATermInEveryLanguage) {
    for (const char* lang : {"English", "Turkish"}) {
        ASSERT_TRUE(kd::Localization::setCurrentLanguage(lang));
        for (const auto& [key, count] : categories())
            for (int i = 0; i < count; ++i) {
                const std::string en = ItemNames::english(key, i);
                for (const std::string& term : ItemNames::termKeys(en))
                    EXPECT_TRUE(kd::Localization::has(term))
                        << lang << " lacks " << term << " for \"" << en << "\" (" << key << " " << i << ")";
            }
    }
}

TEST_F(ItemNamesTest, NamesAreInSentenceCaseAndTranslatedWordByWord) {
    struct Case {
        const char* key;
        int index;
        const char* english;  // the name in English
        const char* turkish;  // and in Turkish
    };
    const Case cases[] = {
        // a capitalised word mid-name is lowered; the rim's spoke count goes through its term
        {"jant", 0, "Silver 5-spoke", "Gümüş 5 kollu"},
        // a phrase term wins over its words
        {"flag", 2, "Pair of window flags", "Bir çift cam bayraklar"},
        // acronyms stay in capitals
        {"engine", 4, "V8 cross-plane burble", "V8 çapraz krank guruldama"},
        // the colour and lamp tables of the shop itself
        {"renk", 2, "Race red", "Yarış kırmızı"},
        {"far", 7, "Cool white star, bright", "Soğuk beyaz yıldız, parlak"},
        {"neon", 0, "No neon", "Neon yok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.index));
        ASSERT_TRUE(kd::Localization::setCurrentLanguage("English"));
        EXPECT_EQ(ItemNames::english(c.key, c.index), c.english);
        EXPECT_EQ(ItemNames::name(c.key, c.index), c.english);
        ASSERT_TRUE(kd::Localization::setCurrentLanguage("Turkish"));
        EXPECT_EQ(ItemNames::english(c.key, c.index), c.english);
        EXPECT_EQ(ItemNames::name(c.key, c.index), c.turkish);
    }
}

TEST_F(ItemNamesTest, UnknownCategoriesAndIndicesHaveNoName) {
    struct Case {
        const char* key;
        int index;
    };
    const Case cases[] = {{"jant", -1}, {"jant", 47}, {"renk", 21}, {"horn", 15},
                          {"far", 12},  {"nothing", 0}, {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ItemNames::english(c.key, c.index), "") << c.key << " " << c.index;
        EXPECT_EQ(ItemNames::name(c.key, c.index), "") << c.key << " " << c.index;
    }
}

// The buy panel shows the name on one line: every name fits its box in every language.
TEST_F(ItemNamesTest, EveryNameFitsTheBuyPanelOnOneLine) {
    std::ifstream in(fs::path(KESTRALA_SOURCE_DIR) / "assets" / "scenes" / "menu.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    // Popups/BuyPanel/Box/Item: its box and its font.
    auto child = [](const nlohmann::json& o, const std::string& name) -> const nlohmann::json& {
        const auto& list = o.contains("children") ? o["children"] : o["objects"];
        for (const auto& c : list)
            if (c.value("name", "") == name) return c;
        throw std::runtime_error("no " + name);
    };
    const nlohmann::json& item =
        child(child(child(child(scene, "Popups"), "BuyPanel"), "Box"), "Item");
    float width = 0;
    int fontSize = 0;
    bool bold = false;
    for (const auto& c : item["components"]) {
        if (c["type"] == "RectTransform") width = c["sizeDelta"][0].get<float>();
        if (c["type"] == "Text") {
            fontSize = c["fontSize"].get<int>();
            bold = c.value("bold", false);
        }
    }
    ASSERT_GT(width, 0);
    ASSERT_GT(fontSize, 0);
    kd::Font& font = kd::Font::get(bold);
    if (!font.loaded()) GTEST_SKIP() << "no font file on this machine";
    for (const char* lang : {"English", "Turkish"}) {
        ASSERT_TRUE(kd::Localization::setCurrentLanguage(lang));
        for (const auto& [key, count] : categories())
            for (int i = 0; i < count; ++i) {
                const std::string n = ItemNames::name(key, i);
                EXPECT_LE(font.measure(n, static_cast<float>(fontSize)).x, width)
                    << lang << " " << key << " " << i << ": \"" << n << "\"";
            }
    }
}

}  // namespace
