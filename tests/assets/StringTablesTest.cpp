// The shipped string tables: every language has every key, no text is empty, the files are valid
// UTF-8, and each text keeps the placeholders its English original has.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/Localization.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Checks the shipped string tables along two paths: straight from the bytes, and through the
// Localization service. The raw path reads a file, checks its UTF-8, parses it and then compares
// the languages with each other key by key. The casing test decodes texts into code points with a
// decoder that does not validate, so it counts on the UTF-8 test to report bad bytes. The service
// and the log are global, so the service test clears them first and resets them at the end.
const fs::path kStrings = fs::path(KESTRALA_SOURCE_DIR) / "assets" / "strings";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which then fails as JSON.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Byte offset of the first byte that breaks UTF-8 (overlong forms, surrogates and code points
/// past U+10FFFF included), or npos.
std::size_t firstBadUtf8(const std::string& s) {
    // i stands at the start of a sequence on each pass, so a returned offset names the lead byte,
    // even when a later byte of the sequence is the wrong one.
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80, or 0xFF, matches no row and gets 0.
        std::size_t len = c < 0x80           ? 1
                          : (c >> 5) == 0x6  ? 2
                          : (c >> 4) == 0xE  ? 3
                          : (c >> 3) == 0x1E ? 4
                                             : 0;
        // Must come before the loop below, which reads s[i + k] unchecked. For "ab\xC3", i is 2
        // and len 2, and 4 is past the size 3, so 2 is returned.
        if (len == 0 || i + len > s.size()) return i;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by len. The bytes C0 AF decode
        // to 0x2F, below the 0x80 that two bytes require, so they are refused; ED A0 80 decodes to
        // 0xD800 and falls to the surrogate range instead.
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::string::npos;
}

// Collects the {...} spans with their braces. Being a set, it ignores order and repeats, so a
// translation may move its placeholders: "{0} / {1}" equals "{1} - {0}". A brace that is not
// closed adds nothing.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    for (std::size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
        std::size_t j = text.find('}', i);
        if (j != std::string::npos) out.insert(text.substr(i, j - i + 1));
    }
    return out;
}

TEST(StringTables, Utf8Validator) {
    EXPECT_EQ(firstBadUtf8("OYNA \xC3\x87IKI\xC5\x9E"), std::string::npos);  // ÇIKIŞ
    EXPECT_EQ(firstBadUtf8("ab\xC3"), 2u);                                   // cut short
    EXPECT_EQ(firstBadUtf8("a\xC0\xAF"), 1u);                                // overlong '/'
    EXPECT_EQ(firstBadUtf8("\xED\xA0\x80"), 0u);                             // a surrogate
    EXPECT_EQ(firstBadUtf8("\xFF"), 0u);
}

TEST(StringTables, EveryLanguageHasEveryKeyWithATextAndItsPlaceholders) {
    std::map<std::string, std::map<std::string, std::string>> tables;
    ASSERT_TRUE(fs::is_directory(kStrings));
    for (auto& e : fs::directory_iterator(kStrings)) {
        if (e.path().extension() != ".json") continue;
        std::string lang = e.path().stem().string();
        SCOPED_TRACE(lang);
        std::string bytes = readFile(e.path());
        EXPECT_EQ(firstBadUtf8(bytes), std::string::npos) << "not UTF-8";
        // The false turns exceptions off: bad JSON comes back as a discarded value, which the next
        // line reports under the language's name.
        nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "not JSON";
        ASSERT_TRUE(doc.is_object());
        for (auto& [key, value] : doc.items()) {
            ASSERT_TRUE(value.is_string()) << key;
            EXPECT_FALSE(value.get<std::string>().empty()) << key;
            // A language gets its entry with its first key, so an English.json holding {} would
            // fail the count check below.
            tables[lang][key] = value.get<std::string>();
        }
    }
    // Asserted before tables["English"] is used, since operator[] would quietly create an empty
    // table.
    ASSERT_TRUE(tables.count("English"));
    ASSERT_TRUE(tables.count("Turkish"));
    for (const char* key :
         {"play", "garage", "settings", "quit", "yes", "no", "back", "buy", "close", "loading",
          "money", "not_enough_money", "no_internet", "watch_video"})
        EXPECT_TRUE(tables["English"].count(key)) << key;

    // Both orders of each pair are visited. A key missing from one language is found while walking
    // the other, so neither table serves as the reference; a placeholder mismatch is reported once
    // from each side.
    for (auto& [lang, table] : tables) {
        for (auto& [otherLang, other] : tables) {
            if (lang == otherLang) continue;
            for (auto& [key, text] : table) {
                auto it = other.find(key);
                if (it == other.end()) {
                    ADD_FAILURE() << otherLang << " lacks \"" << key << "\" that " << lang
                                  << " has";
                    continue;
                }
                EXPECT_EQ(placeholders(text), placeholders(it->second))
                    << "\"" << key << "\" in " << lang << " and " << otherLang;
            }
        }
    }
}

TEST(StringTables, EveryTableLoadsThroughTheService) {
    // Echo off and the log emptied first, so the line count at the end covers just what the
    // service logged during this test.
    kd::Log::setEcho(false);
    kd::Log::clear();
    kd::Localization::reset();
    kd::Localization::setStringsDir(kStrings.string());
    std::vector<std::string> langs = kd::Localization::languages();
    EXPECT_NE(std::find(langs.begin(), langs.end(), "Turkish"), langs.end());
    for (const std::string& lang : langs) {
        SCOPED_TRACE(lang);
        EXPECT_TRUE(kd::Localization::setCurrentLanguage(lang));
        EXPECT_TRUE(kd::Localization::has("play"));
    }
    EXPECT_TRUE(kd::Localization::setCurrentLanguage("Turkish"));
    EXPECT_EQ(kd::Localization::get("quit"), "\xC3\x87IKI\xC5\x9E");  // ÇIKIŞ
    // The message is evaluated only when the check fails, that is when there is at least one line,
    // so front() is not called on an empty log.
    EXPECT_EQ(kd::Log::lineCount(), 0u) << kd::Log::lines().front();
    kd::Localization::reset();
    kd::Log::setEcho(true);
}

// ---- one casing style ----------------------------------------------------------------------------

/// The code points of a UTF-8 text (the tables are checked as UTF-8 above).
std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // There is no invalid case here: a lead byte that fits no pattern is taken as four bytes
        // long. The bound on i + k below keeps a text that is cut short from being read past its
        // end.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Lower- and upper-case letters of the shipped languages (English and Turkish).
bool isLower(uint32_t c) {
    // Beyond ASCII these are ç, ğ, ı, ö, ş and ü. The dotless ı counts as lower case like the
    // plain i. A further language needs its letters added here and in isUpper.
    return (c >= 'a' && c <= 'z') || c == 0xE7 || c == 0x11F || c == 0x131 || c == 0xF6 ||
           c == 0x15F || c == 0xFC;
}
bool isUpper(uint32_t c) {
    return (c >= 'A' && c <= 'Z') || c == 0xC7 || c == 0x11E || c == 0x130 || c == 0xD6 ||
           c == 0x15E || c == 0xDC;
}

/// Whether a key holds a sentence (sentence case); every other text but the item-name terms
/// ("w.") is a label or a button (upper case).
bool isSentence(const std::string& key) {
    static const std::set<std::string> kSentences = {
        "quit_question", "gear_hint",  "buy_question",      "text_apply", "video_note",
        "buy_note",      "no_internet", "progress_not_saved", "need_more", "earn_title"};
    // rfind with position 0 can match at the start alone, so this is a prefix test: "tip_0"
    // passes, "a_tip_0" does not.
    return kSentences.count(key) || key.rfind("tip_", 0) == 0;
}

TEST(StringTables, LabelsAreUpperCaseAndSentencesSentenceCase) {
    for (const char* lang : {"English", "Turkish"}) {
        SCOPED_TRACE(lang);
        nlohmann::json doc = nlohmann::json::parse(readFile(kStrings / (std::string(lang) + ".json")));
        for (auto& [key, value] : doc.items()) {
            if (key.rfind("w.", 0) == 0) continue;
            const std::vector<uint32_t> cps = codePoints(value.get<std::string>());
            const bool anyLower = std::any_of(cps.begin(), cps.end(), isLower);
            if (isSentence(key)) {
                // Skips digits, spaces and punctuation to the first letter, so "3 Cars" passes on
                // its C. A text without a letter leaves first at the end and fails.
                auto first = std::find_if(cps.begin(), cps.end(), [](uint32_t c) {
                    return isLower(c) || isUpper(c);
                });
                EXPECT_TRUE(first != cps.end() && isUpper(*first)) << key << ": starts in lower case";
                EXPECT_TRUE(anyLower) << key << ": a sentence in capitals";
            } else {
                // Only lower-case letters count against a label, so digits, signs and a text such
                // as "100%" pass.
                EXPECT_FALSE(anyLower) << key << ": a label in mixed case: " << value;
            }
        }
        // Both kinds are really checked: the keys the rule names are in the table.
        EXPECT_TRUE(doc.contains("play") && !isSentence("play"));
        EXPECT_TRUE(doc.contains("quit_question") && doc.contains("tip_0"));
    }
}

}  // namespace
