// The localisation service on tables of the test's own, and the device's language as the
// environment gives it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/services/Localization.h"
#include "platform/core/Log.h"
#include "platform/services/SystemLocale.h"
#include "tests/platform/TempDir.h"

namespace kd::test {
namespace {

// Compares whole lines, so a longer message containing the text does not count. The tests use it
// to show that something was logged exactly once.
std::size_t countLines(const std::string& line) {
    std::size_t n = 0;
    for (const std::string& l : Log::lines())
        if (l == line) ++n;
    return n;
}

/// A strings folder with English and Turkish tables, a broken table, a table of the wrong shape
/// and a file that is not a table.
class LocalizationTest : public ::testing::Test {
protected:
    // The tables are on disk before the service is reset and pointed at them, so nothing loaded by
    // an earlier test can answer for this folder.
    LocalizationTest() {
        Log::setEcho(false);
        Log::clear();
        std::filesystem::create_directories(dir_.path());
        write("English.json",
              R"({"play": "PLAY", "only_en": "English only", "count": 3, "money": "MONEY"})");
        write("Turkish.json", R"({"play": "OYNA", "money": "PARA"})");
        write("Broken.json", R"({"play": "OYNA")");
        write("Listed.json", R"(["play", "OYNA"])");
        write("notes.txt", "not a table");
        Localization::reset();
        Localization::setStringsDir(dir_.path().string());
    }
    // This body runs before dir_ is destroyed, so the service lets go of the folder while it still
    // exists.
    ~LocalizationTest() override {
        Localization::reset();
        Log::setEcho(true);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anyone reads it.
        std::ofstream(dir_.path() / name, std::ios::binary) << text;
    }

    TempDir dir_;
};

TEST_F(LocalizationTest, LanguagesAreTheTablesPresent) {
    // The names come from the .json files without parsing them, which is why Broken and Listed
    // appear, in alphabetical order, and notes.txt does not.
    EXPECT_EQ(Localization::languages(),
              (std::vector<std::string>{"Broken", "English", "Listed", "Turkish"}));
    // A folder that does not exist gives an empty list, not an error.
    Localization::setStringsDir((dir_.path() / "none").string());
    EXPECT_TRUE(Localization::languages().empty());
}

TEST_F(LocalizationTest, SwitchingChangesWhatGetReturns) {
    // No language has been chosen since the reset, so this is the default.
    EXPECT_EQ(Localization::currentLanguage(), "English");
    EXPECT_EQ(Localization::get("play"), "PLAY");
    // The version goes up by one for each real change of language. Turkish raises it once, and
    // asking for Turkish again leaves it alone.
    uint64_t before = Localization::version();

    EXPECT_TRUE(Localization::setCurrentLanguage("Turkish"));
    EXPECT_EQ(Localization::currentLanguage(), "Turkish");
    EXPECT_EQ(Localization::get("play"), "OYNA");
    EXPECT_EQ(Localization::version(), before + 1);

    // Switching to the language in use changes nothing.
    EXPECT_TRUE(Localization::setCurrentLanguage("Turkish"));
    EXPECT_EQ(Localization::version(), before + 1);

    EXPECT_TRUE(Localization::setCurrentLanguage("English"));
    EXPECT_EQ(Localization::get("play"), "PLAY");
}

TEST_F(LocalizationTest, MissingKeyShowsTheKeyAndIsLoggedOncePerLanguage) {
    ASSERT_TRUE(Localization::setCurrentLanguage("Turkish"));
    EXPECT_FALSE(Localization::has("only_en"));
    // There is no fallback to the English table: the key exists there, yet Turkish answers with
    // the key itself. It is asked for twice so that the count of 1 below means something.
    EXPECT_EQ(Localization::get("only_en"), "only_en");
    EXPECT_EQ(Localization::get("only_en"), "only_en");
    EXPECT_EQ(countLines("missing text key: only_en (Turkish)"), 1u);

    // A value that is not a text is skipped with a line naming the file, and then missing.
    ASSERT_TRUE(Localization::setCurrentLanguage("English"));
    EXPECT_TRUE(Log::contains("strings/English.json: \"count\" is not a text; skipped"));
    EXPECT_EQ(Localization::get("count"), "count");
    EXPECT_EQ(countLines("missing text key: count (English)"), 1u);
    // The bad "count" entry costs the table that one key, and the other texts still load.
    EXPECT_EQ(Localization::get("only_en"), "English only");
}

TEST_F(LocalizationTest, UnknownOrBrokenLanguageKeepsTheCurrentOneAndIsLoggedOnce) {
    ASSERT_TRUE(Localization::setCurrentLanguage("Turkish"));
    // Each name fails for its own reason: no file, invalid JSON, an array where an object is
    // needed, a path, and an empty name. The line logged tells them apart.
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"Klingon", "unknown language Klingon (no strings/Klingon.json); keeping Turkish"},
        {"Broken",
         "unknown language Broken (strings/Broken.json is not valid JSON); keeping Turkish"},
        {"Listed",
         "unknown language Listed (strings/Listed.json must hold one object of key -> text); "
         "keeping Turkish"},
        {"../strings/English",
         "unknown language \"../strings/English\"; keeping Turkish"},  // never a path
        {"", "unknown language \"\"; keeping Turkish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint64_t version = Localization::version();
        EXPECT_FALSE(Localization::setCurrentLanguage(c.name));
        // The second try fails as well but must not log its line again, hence the count of 1
        // below.
        EXPECT_FALSE(Localization::setCurrentLanguage(c.name));
        EXPECT_EQ(Localization::currentLanguage(), "Turkish");
        EXPECT_EQ(Localization::get("play"), "OYNA");
        // An unchanged version shows that a failed switch does not pass for a change.
        EXPECT_EQ(Localization::version(), version);
        EXPECT_EQ(countLines(c.line), 1u);
    }
}

TEST_F(LocalizationTest, TablesComeFromTheFolderInUse) {
    ASSERT_TRUE(Localization::setCurrentLanguage("Turkish"));
    EXPECT_EQ(Localization::get("play"), "OYNA");
    TempDir other;
    std::filesystem::create_directories(other.path());
    std::ofstream(other.path() / "Turkish.json") << R"({"play": "BAŞLA"})";
    // Another folder: its own table is read, not the one cached from the first.
    Localization::setStringsDir(other.path().string());
    // Changing the folder keeps the chosen language and replaces its texts, so "play" goes from
    // OYNA to BAŞLA without another switch.
    EXPECT_EQ(Localization::currentLanguage(), "Turkish");
    EXPECT_EQ(Localization::get("play"), "BAŞLA");
}

// ---- the device's language -----------------------------------------------------------------

TEST(SystemLocaleTest, EnvironmentIsReadInTheCLibrarysOrder) {
    using Env = std::map<std::string, std::string>;
    // LC_ALL wins over the category's own variable, which wins over LANG. With LC_ALL=fr_FR,
    // LC_MESSAGES=de_DE and LANG=tr_TR, the answer for texts is fr_FR.
    struct Case {
        Env env;
        LocaleCategory category;
        const char* expected;
    } cases[] = {
        {{{"LANG", "tr_TR.UTF-8"}}, LocaleCategory::Messages, "tr_TR.UTF-8"},
        {{{"LC_MESSAGES", "de_DE"}, {"LANG", "tr_TR"}}, LocaleCategory::Messages, "de_DE"},
        {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "tr_TR"}},
         LocaleCategory::Messages,
         "fr_FR"},
        {{{"LC_NUMERIC", "de_DE"}, {"LANG", "tr_TR"}},
         LocaleCategory::Messages,
         "tr_TR"},  // not for texts
        {{{"LC_MESSAGES", "de_DE"}, {"LANG", "tr_TR"}},
         LocaleCategory::Numeric,
         "tr_TR"},  // not for numbers
        {{{"LC_NUMERIC", "de_DE"}, {"LANG", "tr_TR"}}, LocaleCategory::Numeric, "de_DE"},
        {{{"LC_ALL", ""}, {"LANG", "tr_TR"}}, LocaleCategory::Messages, "tr_TR"},  // empty is unset
        {{}, LocaleCategory::Messages, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Stands in for getenv and returns null for a name that is not set, so the cases do not
        // depend on the machine's environment. The pointer stays valid because the map outlives
        // the call.
        auto lookup = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(SystemLocale::environmentLocale(c.category, lookup), c.expected);
    }
}

TEST(SystemLocaleTest, LocaleIdsNameALanguageAndACulture) {
    // The first part of an id picks the language, and the region completes the culture. Case does
    // not matter, _ and - are equal, and an encoding, a modifier or a script is dropped:
    // zh-Hans-CN becomes zh-CN. Without a region, as in "tr", the culture is the language code
    // alone.
    struct Case {
        const char* id;
        const char* language;
        const char* culture;
    } cases[] = {
        {"tr_TR.UTF-8", "Turkish", "tr-TR"},
        {"tr_TR", "Turkish", "tr-TR"},
        {"tr-TR", "Turkish", "tr-TR"},
        {"tr", "Turkish", "tr"},
        {"TR_tr.utf8", "Turkish", "tr-TR"},
        {"en_US.UTF-8", "English", "en-US"},
        {"de_DE@euro", "German", "de-DE"},
        {"zh-Hans-CN", "Chinese", "zh-CN"},
        {"es_419", "Spanish", "es-419"},
        {"C", "English", "en-US"},
        {"C.UTF-8", "English", "en-US"},
        {"POSIX", "English", "en-US"},
        {"", "English", "en-US"},
        {"qq_ZZ", "English", "qq-ZZ"},  // no such language: English texts, numbers fall back later
        {"t", "English", "en-US"},      // malformed
        {"tr_T R", "English", "en-US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // For an unknown code the two answers part ways: qq_ZZ gives English texts but keeps qq-ZZ
        // as its culture.
        EXPECT_EQ(SystemLocale::languageName(c.id), c.language);
        EXPECT_EQ(SystemLocale::cultureTag(c.id), c.culture);
    }
}

TEST(SystemLocaleTest, ProviderIsAskedFirstAndEmptyMeansTheEnvironment) {
    const char* saved[3];
    // All three are unset first, because LC_ALL or LC_MESSAGES from the machine would hide the
    // LANG set below.
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string keep[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        // A copy is needed because later changes to the environment may invalidate the pointer
        // from getenv. After this, saved[i] only tells whether the variable was set.
        if (saved[i]) keep[i] = saved[i];
        ::unsetenv(names[i]);
    }
    ::setenv("LANG", "tr_TR.UTF-8", 1);
    EXPECT_EQ(SystemLocale::language(), "Turkish");
    SystemLocale::setProvider([] { return std::string("de-DE"); });
    EXPECT_EQ(SystemLocale::language(), "German");
    EXPECT_EQ(SystemLocale::culture(), "de-DE");
    // A provider that returns an empty string is passed over, so LANG decides again and gives
    // Turkish.
    SystemLocale::setProvider([] { return std::string(); });
    EXPECT_EQ(SystemLocale::language(), "Turkish");
    // Removes the provider, which is static and would answer for later tests too.
    SystemLocale::setProvider({});
    ::setenv("LANG", "C", 1);
    EXPECT_EQ(SystemLocale::language(), "English");
    // The checks above are EXPECTs, which carry on after a failure, so the environment is restored
    // even then. A variable that was not set is unset again, not left empty.
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], keep[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace kd::test
