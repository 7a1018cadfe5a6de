#pragma once
// Numbers as the player sees them.
//
//   formatN0(17500)    -> "17,500" under an English culture, "17.500" under a Turkish one
//   formatN0(-2.5)     -> "-3"      (whole number, halves away from zero)
//   formatPlain(17500) -> "17500"
//
// "N0" is a whole number with the digit groups and minus sign of the device's culture (see
// SystemLocale), always in the digits 0-9. The text is UTF-8: some cultures group with a
// non-breaking or narrow space (fr-FR: "17\u202F500"). A culture this build does not know uses
// English grouping; a formatter that cannot be made falls back to plain digits. Both say so once
// in the log.

#include <string>

namespace kd {

class NumberFormat {
public:
    /// Whole numbers with digit groups. Doubles round half away from zero; -0.4 shows as "0".
    static std::string formatN0(int value);
    static std::string formatN0(long value);
    static std::string formatN0(long long value);
    static std::string formatN0(double value);

    /// Plain decimal digits with a leading '-' when negative, in every culture.
    static std::string formatPlain(int value);
    static std::string formatPlain(long long value);

    /// The culture "N0" uses: a language tag or POSIX id ("tr-TR", "tr_TR.UTF-8"). Empty goes
    /// back to the device's culture, which is read again at the next use.
    static void setCulture(const std::string& culture);
    /// The culture in use, as a language tag ("en-US"); unknown ones are named as given.
    static std::string culture();

    /// Back to the device's culture with every formatter dropped, so each culture is made (and
    /// an unknown one reported) afresh. For tests.
    static void reset();

    /// Whether formatN0(value) under `culture` is exactly the text ICU's formatter gives (the
    /// common cultures are laid out without calling ICU per number). For tests.
    static bool matchesIcu(const std::string& culture, long long value);
};

}  // namespace kd
