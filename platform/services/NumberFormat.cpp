#include "platform/services/NumberFormat.h"

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/SystemLocale.h"

namespace kd {
namespace {

constexpr const char* kFallbackCulture = "en-US";

/// How one culture lays out a whole number, read back from ICU's own output once so that the
/// numbers shown every frame skip ICU's general machinery.
struct Layout {
    std::string prefix, suffix;            // around a number of zero or more
    std::string minusPrefix, minusSuffix;  // around a negative one
    std::string separator;                 // between digit groups
    int primary = 0;                       // digits in the rightmost group; 0: no grouping
    int secondary = 0;                     // digits in each group to its left
};

/// One culture's formatter. `icu` is null when ICU could not make one (plain digits then);
/// `fast` is set when the layout reproduces ICU exactly on every probe.
struct CultureFormat {
    std::unique_ptr<icu::NumberFormat> icu;
    Layout layout;
    bool fast = false;
};

struct NumberState {
    std::string requested;  // from setCulture; empty: the device's
    std::string active;     // tag in use, resolved at first use
    CultureFormat* current = nullptr;
    std::unordered_map<std::string, std::unique_ptr<CultureFormat>> cache;
    std::set<std::string> knownLanguages;  // languages ICU has number data for
    icu::UnicodeString scratch;
};

NumberState& state() {
    static NumberState s;
    return s;
}

std::string plain(long long v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string icuFormat(icu::NumberFormat& f, long long v) {
    icu::UnicodeString& u = state().scratch;
    u.remove();
    f.format(static_cast<int64_t>(v), u);
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string layoutFormat(const Layout& l, long long v) {
    bool negative = v < 0;
    // The magnitude as unsigned, so the most negative value has one too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    int n = static_cast<int>(end - digits);
    const std::string& pre = negative ? l.minusPrefix : l.prefix;
    const std::string& post = negative ? l.minusSuffix : l.suffix;
    std::string out;
    out.reserve(pre.size() + post.size() + static_cast<std::size_t>(n) * (1 + l.separator.size()));
    out += pre;
    for (int i = 0; i < n; ++i) {
        int left = n - i;  // digits from here to the end
        if (i > 0 && l.primary > 0 && left >= l.primary &&
            (left == l.primary || (l.secondary > 0 && (left - l.primary) % l.secondary == 0)))
            out += l.separator;
        out += digits[i];
    }
    out += post;
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Splits ICU's text of a many-digit number into what comes before, the digit runs, the
/// separator between them and what comes after. False when the text has another shape.
bool readShape(const std::string& text, std::string& before, std::vector<int>& runs,
               std::string& separator, std::string& after) {
    std::size_t first = 0;
    while (first < text.size() && !isDigit(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && !isDigit(text[last - 1])) --last;
    if (first >= last) return false;
    before = text.substr(0, first);
    after = text.substr(last);
    runs.clear();
    separator.clear();
    std::size_t i = first;
    while (i < last) {
        std::size_t j = i;
        while (j < last && isDigit(text[j])) ++j;
        runs.push_back(static_cast<int>(j - i));
        if (j == last) break;
        std::size_t k = j;
        while (k < last && !isDigit(text[k])) ++k;
        std::string sep = text.substr(j, k - j);
        if (!separator.empty() && sep != separator) return false;
        separator = sep;
        i = k;
    }
    return true;
}

bool readLayout(icu::NumberFormat& f, Layout& l) {
    constexpr long long kProbe = 1234567890123456789LL;  // 19 digits: several groups everywhere
    std::vector<int> runs, negativeRuns;
    std::string separator, negativeSeparator;
    if (!readShape(icuFormat(f, kProbe), l.prefix, runs, separator, l.suffix)) return false;
    if (!readShape(icuFormat(f, -kProbe), l.minusPrefix, negativeRuns, negativeSeparator,
                   l.minusSuffix))
        return false;
    if (runs != negativeRuns || separator != negativeSeparator) return false;
    l.separator = separator;
    if (runs.size() >= 2) {
        l.primary = runs.back();
        l.secondary = runs[runs.size() - 2];
    }
    return true;
}

/// Whether the layout gives exactly what ICU gives, on numbers around every group boundary.
bool layoutMatches(icu::NumberFormat& f, const Layout& l) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    const long long probes[] = {
        0,      7,        -7,       99,        999,        1000,           -1000, 12345, 17500,
        100000, -1234567, 10000000, 123456789, 9876543210, -10000000000LL, kMax,  kMin};
    for (long long p : probes)
        if (layoutFormat(l, p) != icuFormat(f, p)) return false;
    return true;
}

bool languageKnown(NumberState& s, const std::string& language) {
    if (s.knownLanguages.empty()) {
        int32_t count = 0;
        const icu::Locale* all = icu::NumberFormat::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) s.knownLanguages.insert(all[i].getLanguage());
    }
    return s.knownLanguages.count(language) != 0;
}

std::unique_ptr<CultureFormat> makeFormat(NumberState& s, const std::string& tag) {
    auto out = std::make_unique<CultureFormat>();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || locale.isBogus() || !languageKnown(s, locale.getLanguage())) {
        Log::warning("unknown culture " + tag + ": numbers use English digit groups");
        status = U_ZERO_ERROR;
        locale = icu::Locale::forLanguageTag(kFallbackCulture, status);
    }
    // The digits 0-9 in every culture, as the game's font and its other texts have them.
    locale.setKeywordValue("numbers", "latn", status);
    std::unique_ptr<icu::NumberFormat> f(
        icu::NumberFormat::createInstance(locale, UNUM_DECIMAL, status));
    if (U_FAILURE(status) || !f) {
        Log::warning("number format for " + tag + " failed (" + u_errorName(status) +
                     "): numbers use plain digits");
        return out;
    }
    f->setMaximumFractionDigits(0);
    f->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    f->setGroupingUsed(true);
    // Group 1000 too: some cultures' data leaves four-digit numbers ungrouped.
    if (auto* d = dynamic_cast<icu::DecimalFormat*>(f.get())) d->setMinimumGroupingDigits(1);
    out->fast = readLayout(*f, out->layout) && layoutMatches(*f, out->layout);
    out->icu = std::move(f);
    return out;
}

CultureFormat& currentFormat() {
    NumberState& s = state();
    if (s.current) return *s.current;
    s.active =
        SystemLocale::cultureTag(s.requested.empty() ? SystemLocale::culture() : s.requested);
    auto& slot = s.cache[s.active];
    if (!slot) slot = makeFormat(s, s.active);
    s.current = slot.get();
    return *s.current;
}

}  // namespace

std::string NumberFormat::formatN0(int value) {
    return formatN0(static_cast<long long>(value));
}
std::string NumberFormat::formatN0(long value) {
    return formatN0(static_cast<long long>(value));
}

std::string NumberFormat::formatN0(long long value) {
    CultureFormat& f = currentFormat();
    if (f.fast) return layoutFormat(f.layout, value);
    if (!f.icu) return plain(value);
    return icuFormat(*f.icu, value);
}

std::string NumberFormat::formatN0(double value) {
    // Rounded here, not by ICU: halves away from zero, and a value that rounds to zero goes
    // through the integer path, where it has no sign.
    double r = std::round(value);
    if (r >= -0x1p63 && r < 0x1p63) return formatN0(static_cast<long long>(r));
    CultureFormat& f = currentFormat();
    if (!f.icu) {
        if (std::isnan(r)) return "NaN";
        if (std::isinf(r)) return r < 0 ? "-Infinity" : "Infinity";
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", r);
        return buf;
    }
    icu::UnicodeString& u = state().scratch;
    u.remove();
    f.icu->format(r, u);
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string NumberFormat::formatPlain(int value) {
    return plain(value);
}
std::string NumberFormat::formatPlain(long long value) {
    return plain(value);
}

void NumberFormat::setCulture(const std::string& culture) {
    NumberState& s = state();
    s.requested = culture;
    s.current = nullptr;  // resolved again at the next use
}

void NumberFormat::reset() {
    NumberState& s = state();
    s.requested.clear();
    s.current = nullptr;
    s.cache.clear();
}

std::string NumberFormat::culture() {
    currentFormat();
    return state().active;
}

bool NumberFormat::matchesIcu(const std::string& culture, long long value) {
    std::string saved = state().requested;
    setCulture(culture);
    CultureFormat& f = currentFormat();
    bool same = !f.icu || formatN0(value) == icuFormat(*f.icu, value);
    setCulture(saved);
    return same;
}

}  // namespace kd
