// "N0" and plain numbers in the cultures the game meets: digit groups, rounding, extremes, the
// culture read from the environment, cultures that group with a non-ASCII space, unknown ones.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/NumberFormat.h"
#include "platform/services/SystemLocale.h"

namespace kd::test {
namespace {

class NumberFormatTest : public ::testing::Test {
protected:
    NumberFormatTest() {
        Log::setEcho(false);
        Log::clear();
        NumberFormat::reset();
    }
    ~NumberFormatTest() override {
        NumberFormat::reset();
        Log::setEcho(true);
    }
};

TEST_F(NumberFormatTest, N0GroupsDigitsInEnglishAndTurkish) {
    struct Case {
        const char* what;
        long long value;
        const char* en;
        const char* tr;
    } cases[] = {
        {"zero", 0, "0", "0"},
        {"one digit", 7, "7", "7"},
        {"largest ungrouped", 999, "999", "999"},
        {"first group", 1000, "1,000", "1.000"},
        {"the starting balance", 17500, "17,500", "17.500"},
        {"negative, two groups", -1234567, "-1,234,567", "-1.234.567"},
        {"INT_MIN", INT_MIN, "-2,147,483,648", "-2.147.483.648"},
        {"INT64 max", INT64_MAX, "9,223,372,036,854,775,807", "9.223.372.036.854.775.807"},
        {"INT64 min", INT64_MIN, "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808"},
    };
    // Cultures alternate per row, so a cache that hands back the wrong culture's formatter shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumberFormat::setCulture("en-US");
        EXPECT_EQ(NumberFormat::formatN0(c.value), c.en);
        NumberFormat::setCulture("tr-TR");
        EXPECT_EQ(NumberFormat::formatN0(c.value), c.tr);
    }
}

TEST_F(NumberFormatTest, N0RoundsDoublesHalfAwayFromZero) {
    struct Case {
        double value;
        const char* en;
        const char* tr;
    } cases[] = {
        {2.5, "3", "3"},
        {-2.5, "-3", "-3"},
        {0.4, "0", "0"},
        {-0.4, "0", "0"},  // rounds to zero: no minus sign on a zero
        {0.5, "1", "1"},
        {1.49999, "1", "1"},
        {17499.5, "17,500", "17.500"},
        {-1234.5, "-1,235", "-1.235"},
        {1e20, "100,000,000,000,000,000,000", "100.000.000.000.000.000.000"},  // past int64
        {-1e20, "-100,000,000,000,000,000,000", "-100.000.000.000.000.000.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        NumberFormat::setCulture("en-US");
        EXPECT_EQ(NumberFormat::formatN0(c.value), c.en);
        NumberFormat::setCulture("tr-TR");
        EXPECT_EQ(NumberFormat::formatN0(c.value), c.tr);
    }
}

TEST_F(NumberFormatTest, IntegerOverloadsAgree) {
    NumberFormat::setCulture("tr-TR");
    EXPECT_EQ(NumberFormat::formatN0(17500), "17.500");
    EXPECT_EQ(NumberFormat::formatN0(17500L), "17.500");
    EXPECT_EQ(NumberFormat::formatN0(17500LL), "17.500");
    EXPECT_EQ(NumberFormat::formatN0(17500.0f), "17.500");
}

TEST_F(NumberFormatTest, PlainDigitsIgnoreTheCulture) {
    NumberFormat::setCulture("tr-TR");
    EXPECT_EQ(NumberFormat::formatPlain(0), "0");
    EXPECT_EQ(NumberFormat::formatPlain(17500), "17500");
    EXPECT_EQ(NumberFormat::formatPlain(-1234567), "-1234567");
    EXPECT_EQ(NumberFormat::formatPlain(INT_MIN), "-2147483648");
    EXPECT_EQ(NumberFormat::formatPlain(static_cast<long long>(INT64_MIN)), "-9223372036854775808");
}

TEST_F(NumberFormatTest, OtherCulturesKeepTheirSeparatorsAsUtf8AndLatinDigits) {
    struct Case {
        const char* culture;
        long long value;
        const char* expected;
    } cases[] = {
        {"fr-FR", 17500, "17\u202F500"},  // narrow no-break space
        {"ru-RU", 17500, "17\u00A0500"},  // no-break space
        {"de-CH", 17500, "17\u2019500"},  // right single quotation mark
        {"de-DE", 1000, "1.000"},
        {"es-ES", 1000, "1.000"},          // four digits grouped even where the data would not
        {"hi-IN", 1234567, "12,34,567"},   // groups of two above the thousands
        {"ar-EG", 17500, "17,500"},        // 0-9, not the culture's own digits
        {"tr_TR.UTF-8", 17500, "17.500"},  // a POSIX id is accepted as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.culture);
        NumberFormat::setCulture(c.culture);
        EXPECT_EQ(NumberFormat::formatN0(c.value), c.expected);
    }
}

TEST_F(NumberFormatTest, UnknownCultureUsesEnglishGroupingAndSaysSoOnce) {
    NumberFormat::setCulture("xx-YY");
    EXPECT_EQ(NumberFormat::formatN0(17500), "17,500");
    EXPECT_EQ(NumberFormat::formatN0(-1234567), "-1,234,567");
    NumberFormat::setCulture("tr-TR");
    EXPECT_EQ(NumberFormat::formatN0(17500), "17.500");
    NumberFormat::setCulture("xx-YY");
    EXPECT_EQ(NumberFormat::formatN0(17500), "17,500");
    EXPECT_EQ(NumberFormat::culture(), "xx-YY");

    int lines = 0;
    for (const std::string& l : Log::lines())
        if (l == "unknown culture xx-YY: numbers use English digit groups") ++lines;
    EXPECT_EQ(lines, 1);
}

/// Sets the locale variables for one test and puts the old values back.
class ScopedLocaleEnv {
public:
    ScopedLocaleEnv(const char* lcAll, const char* lcNumeric, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
        }
        put(0, lcAll);
        put(1, lcNumeric);
        put(2, lang);
    }
    ~ScopedLocaleEnv() {
        for (int i = 0; i < 3; ++i) put(i, saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    static void put(int i, const char* v) {
        if (v)
            ::setenv(kNames[i], v, 1);
        else
            ::unsetenv(kNames[i]);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> saved_[3];
};

TEST_F(NumberFormatTest, DeviceCultureComesFromTheEnvironment) {
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "tr_TR.UTF-8", "17.500"},
        {nullptr, nullptr, "C", "17,500"},
        {nullptr, nullptr, nullptr, "17,500"},              // nothing set
        {nullptr, "tr_TR.UTF-8", "en_US.UTF-8", "17.500"},  // LC_NUMERIC before LANG
        {"en_US.UTF-8", "tr_TR.UTF-8", "tr_TR", "17,500"},  // LC_ALL before everything
        {"", nullptr, "tr_TR.UTF-8", "17.500"},             // an empty variable counts as unset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " +
                     (c.lcNumeric ? c.lcNumeric : "-") + " " + (c.lang ? c.lang : "-"));
        ScopedLocaleEnv env(c.lcAll, c.lcNumeric, c.lang);
        NumberFormat::setCulture("");  // follow the device: read again
        EXPECT_EQ(NumberFormat::formatN0(17500), c.expected);
    }
}

TEST_F(NumberFormatTest, TheBackendsProviderIsAskedBeforeTheEnvironment) {
    ScopedLocaleEnv env(nullptr, nullptr, "en_US.UTF-8");
    SystemLocale::setProvider([] { return std::string("tr-TR"); });
    NumberFormat::setCulture("");
    EXPECT_EQ(NumberFormat::formatN0(17500), "17.500");
    SystemLocale::setProvider([] { return std::string(); });  // cannot tell: the environment
    NumberFormat::setCulture("");
    EXPECT_EQ(NumberFormat::formatN0(17500), "17,500");
    SystemLocale::setProvider({});
}

TEST_F(NumberFormatTest, EveryCultureGivesIcusOwnText) {
    // Values of every length, both signs, beside group boundaries and away from them.
    std::vector<long long> values = {1, -1, 10, 1001, -99999, 100000, 2147483647LL, -2147483648LL};
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 40; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        long long v = static_cast<long long>(x >> (i % 60));
        values.push_back((i & 1) ? -v : v);
    }
    // Cultures of every shape: groups of 3 and of 2, dots, commas, apostrophes, no-break and
    // narrow spaces, minus signs with direction marks, a minus that is not '-', and the unknown.
    const char* cultures[] = {
        "en-US", "en-IN", "en-ZA", "tr-TR", "de-DE", "de-CH", "de-AT", "gsw-CH", "fr-FR",
        "fr-CH", "fr-CA", "es-ES", "es-MX", "it-IT", "pt-BR", "pt-PT", "ru-RU",  "uk-UA",
        "pl-PL", "cs-CZ", "sv-SE", "nb-NO", "fi-FI", "da-DK", "nl-NL", "el-GR",  "hu-HU",
        "ro-RO", "bg-BG", "lt-LT", "bs-BA", "az-AZ", "kk-KZ", "ar-EG", "ar-SA",  "fa-IR",
        "he-IL", "ur-PK", "ps-AF", "hi-IN", "bn-BD", "mr-IN", "ne-NP", "my-MM",  "th-TH",
        "zh-CN", "zh-TW", "ja-JP", "ko-KR", "vi-VN", "id-ID", "ms-MY", "sw-KE",  "qq-ZZ"};
    for (const char* tag : cultures)
        for (long long v : values) EXPECT_TRUE(NumberFormat::matchesIcu(tag, v)) << tag << " " << v;
}

}  // namespace
}  // namespace kd::test
