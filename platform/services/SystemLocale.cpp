#include "platform/services/SystemLocale.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <utility>

namespace kd {
namespace {

SystemLocale::Provider& provider() {
    static SystemLocale::Provider p;
    return p;
}

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiAlnum(char c) {
    return isAsciiAlpha(c) || (c >= '0' && c <= '9');
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Language and region of a POSIX locale id or a language tag; both empty when it names no
/// language ("C", "POSIX", "", or something malformed).
struct LocaleParts {
    std::string language;  // "tr"
    std::string region;    // "TR", or empty
};

LocaleParts split(std::string_view id) {
    // "tr_TR.UTF-8@euro": the codeset and the modifier say nothing about language or digits.
    std::size_t end = id.find_first_of(".@");
    if (end != std::string_view::npos) id = id.substr(0, end);
    LocaleParts p;
    if (id.empty() || id == "C" || id == "POSIX") return p;
    std::size_t sep = id.find_first_of("_-");
    std::string_view lang = id.substr(0, sep);
    if (lang.size() < 2 || lang.size() > 3) return p;
    for (char c : lang)
        if (!isAsciiAlpha(c)) return p;
    for (char c : lang) p.language += lower(c);
    if (sep != std::string_view::npos) {
        // The next subtag that looks like a region: two letters or three digits ("zh-Hans-CN").
        std::string_view rest = id.substr(sep + 1);
        while (!rest.empty()) {
            std::size_t next = rest.find_first_of("_-");
            std::string_view sub = rest.substr(0, next);
            for (char c : sub)
                if (!isAsciiAlnum(c)) return {};
            bool letters = sub.size() == 2 && isAsciiAlpha(sub[0]) && isAsciiAlpha(sub[1]);
            bool digits = sub.size() == 3 && !isAsciiAlpha(sub[0]) && !isAsciiAlpha(sub[1]) &&
                          !isAsciiAlpha(sub[2]);
            if (letters || digits) {
                for (char c : sub) p.region += upper(c);
                break;
            }
            if (next == std::string_view::npos) break;
            rest = rest.substr(next + 1);
        }
    }
    return p;
}

std::string deviceLocale(LocaleCategory category) {
    if (provider()) {
        std::string fromDevice = provider()();
        if (!fromDevice.empty()) return fromDevice;
    }
    return SystemLocale::environmentLocale(category,
                                           [](const char* name) { return std::getenv(name); });
}

}  // namespace

void SystemLocale::setProvider(Provider p) {
    provider() = std::move(p);
}

std::string SystemLocale::language() {
    return languageName(deviceLocale(LocaleCategory::Messages));
}

std::string SystemLocale::culture() {
    return cultureTag(deviceLocale(LocaleCategory::Numeric));
}

std::string SystemLocale::environmentLocale(LocaleCategory category, const EnvLookup& lookup) {
    const char* names[] = {
        "LC_ALL", category == LocaleCategory::Messages ? "LC_MESSAGES" : "LC_NUMERIC", "LANG"};
    for (const char* name : names) {
        // An empty variable counts as unset, as the C library reads it.
        if (const char* v = lookup(name); v && *v) return v;
    }
    return {};
}

std::string SystemLocale::languageName(std::string_view locale) {
    LocaleParts p = split(locale);
    if (p.language.empty()) return "English";
    icu::UnicodeString display;
    icu::Locale(p.language.c_str()).getDisplayLanguage(icu::Locale::getEnglish(), display);
    std::string name;
    display.toUTF8String(name);
    // ICU echoes a code it has no name for.
    if (name.empty() || name == p.language) return "English";
    return name;
}

std::string SystemLocale::cultureTag(std::string_view locale) {
    LocaleParts p = split(locale);
    if (p.language.empty()) return "en-US";
    return p.region.empty() ? p.language : p.language + "-" + p.region;
}

}  // namespace kd
