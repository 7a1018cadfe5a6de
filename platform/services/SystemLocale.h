#pragma once
// The device's language and culture. On the desktop and in headless runs they come from the
// environment, as the C library reads it; a window backend that knows better (a phone's preferred
// locales) installs a provider that is asked first.
//
//   SystemLocale::language()  -> "Turkish"   (LANG=tr_TR.UTF-8)
//   SystemLocale::culture()   -> "tr-TR"

#include <functional>
#include <string>
#include <string_view>

namespace kd {

/// Which part of the environment a locale is read for: texts shown, or numbers.
enum class LocaleCategory { Messages, Numeric };

class SystemLocale {
public:
    /// Gives the device's preferred locale ("tr-TR", "tr_TR", "en"), or an empty text when it
    /// cannot tell (the environment is read then).
    using Provider = std::function<std::string()>;
    /// Reads one environment variable; null when it is not set.
    using EnvLookup = std::function<const char*(const char*)>;

    /// Installs the backend's provider; an empty one goes back to the environment alone.
    static void setProvider(Provider provider);

    /// The device's language by its English name: "Turkish", "English", "German", ...
    /// "English" when the locale is C, POSIX, unset or not a language this build knows.
    static std::string language();
    /// The device's culture for numbers as a language tag: "tr-TR", "en-US"; "en-US" for C,
    /// POSIX or unset.
    static std::string culture();

    // ---- the pieces, for the backends and for tests ----
    /// The first non-empty of LC_ALL, then LC_MESSAGES or LC_NUMERIC, then LANG; empty if none.
    static std::string environmentLocale(LocaleCategory category, const EnvLookup& lookup);
    /// "tr_TR.UTF-8@euro", "tr-TR", "tr" -> "Turkish"; "C", "POSIX", "" and unknown codes ->
    /// "English".
    static std::string languageName(std::string_view locale);
    /// "tr_TR.UTF-8" -> "tr-TR", "de" -> "de"; "C", "POSIX", "" and malformed ids -> "en-US".
    static std::string cultureTag(std::string_view locale);
};

}  // namespace kd
