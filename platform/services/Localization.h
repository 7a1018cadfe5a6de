#pragma once
// The localisation service: string tables switched by language name.
//
//   Localization::setCurrentLanguage("Turkish");
//   Localization::get("play")  -> "Oyna"
//
// Each language is one flat JSON object of key -> text in `<asset dir>/strings/NAME.json`; the
// languages are the files present. A table is read the first time it is needed. The service is
// one per process and lives on the main thread; the language survives scene loads.
//
// Every LocalizedText that is enabled shows the new language's text the moment the language
// switches, so a switch made by a handler is on screen in the same frame.

#include <cstdint>
#include <string>
#include <vector>

namespace kd {

class LocalizedText;

class Localization {
public:
    /// The language before any switch.
    static constexpr const char* kDefaultLanguage = "English";

    /// Switches to the table `strings/NAME.json` and refreshes every live LocalizedText.
    /// A name with no table (or a broken one) is logged once and the current language stays:
    /// returns false then.
    static bool setCurrentLanguage(const std::string& name);
    static const std::string& currentLanguage();
    /// The current language's text for `key`; the key itself when the table lacks it (logged
    /// once per key and language: "missing text key: KEY (Turkish)").
    static std::string get(const std::string& key);
    /// Whether the current language's table has `key`.
    static bool has(const std::string& key);
    /// Names of the tables present, sorted ("English", "Turkish").
    static std::vector<std::string> languages();
    /// Grows by one at every switch of language.
    static uint64_t version();

    /// The folder of the tables. Empty (the default) means `strings/` under the asset folder of
    /// the current engine. Tables read from another folder are dropped.
    static void setStringsDir(std::string dir);
    static std::string stringsDir();
    /// Back to the default language and folder, with no table read and no warning remembered.
    static void reset();

    /// Adds the script command `language [NAME]` (docs/scripting.md). It is installed at start;
    /// call this again after ScriptRunner::resetExtensions.
    static void installScriptCommand();

private:
    friend class LocalizedText;
    static void track(LocalizedText& text);
    static void untrack(LocalizedText& text);
};

}  // namespace kd
