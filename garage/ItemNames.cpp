/*
 * Builds an item's name in two stages. The English name comes from a name list, the lamp tables, a
 * sound's description or CarParts, and is put in sentence case. For another language that name is
 * cut into words, matched against the string table and joined again with its own separators, so
 * the English text is the source of each translation. An empty English name stays empty
 * throughout. Matching asks the table of the language in use, so one name can split differently
 * after a language change.
 */
#include "garage/ItemNames.h"

#include <array>
#include <algorithm>
#include <cctype>
#include <tuple>

#include "garage/ShopGrid.h"
#include "garage/look/CarParts.h"
#include "platform/audio/SoundSynth.h"
#include "platform/services/Localization.h"

namespace {

// Names of the rows of the Menu's colour tables (body paint, window tint, neon glow), in order.
constexpr std::array<const char*, 21> kPaintNames = {
    "Pure white",   "Graphite",    "Race red",     "Signal green", "Ocean blue",   "Lemon yellow",
    "Teal",         "Sunset orange", "Hot pink",   "Orchid",       "Saddle brown", "Royal purple",
    "Olive",        "Midnight blue", "Forest green", "Peach",      "Amber",        "Dark red",
    "Bronze",       "Cornflower blue", "Slate grey"};
constexpr std::array<const char*, 21> kTintNames = {
    "Clear glass",  "Light smoke", "Limo black",   "Pale yellow",  "Rose",         "Violet",
    "Teal",         "Red",         "Hot pink",     "Orchid",       "Brown",        "Royal purple",
    "Olive",        "Midnight blue", "Forest green", "Peach",      "Amber",        "Dark red",
    "Bronze",       "Cornflower blue", "Slate grey"};
constexpr std::array<const char*, 21> kNeonNames = {
    "No neon",      "White glow",  "Red glow",     "Green glow",   "Blue glow",    "Yellow glow",
    "Teal glow",    "Orange glow", "Pink glow",    "Orchid glow",  "Brown glow",   "Purple glow",
    "Olive glow",   "Indigo glow", "Forest glow",  "Peach glow",   "Amber glow",   "Dark red glow",
    "Bronze glow",  "Cornflower glow", "Slate glow"};

// The lamps' looks (see garage/look/LampFlares.cpp): the shape of every second style, the colour
// of every sixth; odd styles are the brighter version.
constexpr std::array<const char*, 6> kLampShapes = {"round glow", "streak",     "ringed glow",
                                                    "star",       "wide bloom", "show lamp"};
constexpr std::array<const char*, 6> kHeadColours = {"White",      "Cool white", "Ice blue",
                                                     "Warm white", "Blue",       "Mint"};
constexpr std::array<const char*, 6> kFogColours = {"Yellow",     "Amber", "Pale yellow",
                                                    "Deep amber", "Lime",  "Gold"};

struct Source {
    const char* key;
    // A plain function pointer is enough because the lambdas in kSources capture nothing.
    std::string (*name)(int index);
};

std::string fromList(const std::array<const char*, 21>& list, int i) {
    // Valid indices are 0 to 20; -1 or 21 gives an empty name, which callers take as "no such
    // item".
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : "";
}

std::string lamp(const std::array<const char*, 6>& colours, int i) {
    // Six shapes with two versions each make 12 styles, so 11 is the last valid index.
    if (i < 0 || i >= static_cast<int>(kLampShapes.size() * 2)) return {};
    // Index 7 gives colour 7 % 6 = 1 and shape 7 / 2 = 3; as 7 is odd, the head lamp is called
    // "Cool white star, bright".
    std::string n = std::string(colours[static_cast<std::size_t>(i % 6)]) + " " +
                    kLampShapes[static_cast<std::size_t>(i / 2)];
    return i % 2 ? n + ", bright" : n;
}

std::string sound(const char* prefix, int count, int i) {
    if (i < 0 || i >= count) return {};
    // The description is looked up by clip name: prefix "horn_" with index 3 asks for "horn_3".
    return kd::AudioClips::describe(prefix + std::to_string(i));
}

// The categories whose names are not CarParts'.
const Source kSources[] = {
    {"renk", [](int i) { return fromList(kPaintNames, i); }},
    {"renkCam", [](int i) { return fromList(kTintNames, i); }},
    {"neon", [](int i) { return fromList(kNeonNames, i); }},
    {"horn", [](int i) { return sound("horn_", kd::AudioClips::kHorns, i); }},
    {"engine", [](int i) { return sound("engine_", kd::AudioClips::kEngines, i); }},
    {"far", [](int i) { return lamp(kHeadColours, i); }},
    {"sis", [](int i) { return lamp(kFogColours, i); }},
};

bool lowerLetter(char c) { return c >= 'a' && c <= 'z'; }

// "White Deep-lip Split 6-spoke" -> "White deep-lip split 6-spoke": capitalised words after the
// first are lowered; acronyms and model names (GT, CB, V8, V-twin) stay.
std::string sentenceCase(std::string s) {
    bool first = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only a space starts a word, so the part after a hyphen keeps its case.
        const bool start = i == 0 || s[i - 1] == ' ';
        if (!start) continue;
        if (first) {
            s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
            // The first word is only raised, never lowered, so a leading "GT" survives as well.
            first = false;
        } else if (std::isupper(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                   lowerLetter(s[i + 1])) {
            s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        }
    }
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty string is not a number, so a word that starts or ends with a hyphen is not taken for a
// numbered one.
bool digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// One word's term key and the number it carries ("5-spoke" -> "w.N-spoke", "5"); an empty key
// for a word that stays as it is.
std::pair<std::string, std::string> termOf(const std::string& word) {
    // Term keys are in lower case, so the lookup does not depend on how sentenceCase() left the
    // word.
    const std::string w = lower(word);
    if (w.find_first_of("0123456789") == std::string::npos) return {"w." + w, ""};
    const std::size_t dash = w.find('-');
    // A leading number is tried before a trailing one: "5-6" would become "w.N-6" with "5".
    if (dash != std::string::npos && digits(w.substr(0, dash)))
        return {"w.N" + w.substr(dash), w.substr(0, dash)};
    const std::size_t last = w.rfind('-');
    if (last != std::string::npos && digits(w.substr(last + 1)))
        return {"w." + w.substr(0, last + 1) + "N", w.substr(last + 1)};
    // "V8" ends here: it has a digit but no hyphen, so it gets no key and is shown unchanged.
    return {"", ""};
}

// Splits a name into words and the separators after them (", ", " ").
struct Word {
    std::string text, after;
};
std::vector<Word> words(const std::string& name) {
    std::vector<Word> out;
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t j = name.find_first_of(" ,:", i);
        if (j == std::string::npos) j = name.size();
        // The whole run of separators goes with the word before it: "star, bright" gives "star"
        // with ", " and "bright" with nothing. Joining text and separator in turn restores the
        // name.
        std::size_t k = name.find_first_not_of(" ,:", j);
        if (k == std::string::npos) k = name.size();
        if (j > i) out.push_back({name.substr(i, j - i), name.substr(j, k - j)});
        else if (!out.empty()) out.back().after += name.substr(j, k - j);
        i = k;
    }
    return out;
}

// Upper case of the first letter, for the letters of the shipped languages.
std::string capitalise(std::string s) {
    if (s.empty()) return s;
    static const std::pair<const char*, const char*> kPairs[] = {
        {"i", "\xC4\xB0"}, {"\xC4\xB1", "I"}, {"\xC3\xA7", "\xC3\x87"}, {"\xC4\x9F", "\xC4\x9E"},
        {"\xC3\xB6", "\xC3\x96"}, {"\xC5\x9F", "\xC5\x9E"}, {"\xC3\xBC", "\xC3\x9C"}};
    // Only Turkish gives a plain "i" its own capital; in other languages it falls through to
    // toupper and becomes "I".
    const bool turkish = kd::Localization::currentLanguage() == "Turkish";
    for (const auto& [lo, up] : kPairs) {
        // The listed letters take two bytes each in UTF-8, which toupper on a single byte cannot
        // convert, so they are compared and replaced as strings.
        const std::string l = lo;
        if ((turkish || l != "i") && s.compare(0, l.size(), l) == 0) return up + s.substr(l.size());
    }
    s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// The terms a name is read with: at each word the longest run of up to three words (joined by
// single spaces) that the table in use has as one term ("w.pair of"), else the word's own term.
struct Term {
    std::string key, number, after;
    std::string text;  ///< the English words it stands for
};
std::vector<Term> terms(const std::string& englishName) {
    const std::vector<Word> ws = words(englishName);
    std::vector<Term> out;
    for (std::size_t i = 0; i < ws.size();) {
        std::size_t used = 1;
        Term t{"", "", ws[i].after, ws[i].text};
        // Longer phrases go first so that a term for three words wins over one for its first two.
        // The limit shrinks near the end of the name: with two words left, n starts at 2.
        for (std::size_t n = std::min<std::size_t>(3, ws.size() - i); n > 1; --n) {
            std::string phrase = ws[i].text;
            bool joined = true;
            for (std::size_t k = 1; k < n; ++k) {
                // A comma between two words breaks the phrase, so a term never reaches across it.
                joined = joined && ws[i + k - 1].after == " ";
                phrase += " " + ws[i + k].text;
            }
            const std::string key = "w." + lower(phrase);
            if (joined && kd::Localization::has(key)) {
                // The phrase takes the separator after its last word, as those inside it are
                // already part of the key.
                t = {key, "", ws[i + n - 1].after, phrase};
                used = n;
                break;
            }
        }
        // Runs only when no phrase matched. The key may still be empty, and the term then stands
        // for its English text alone.
        if (t.key.empty()) std::tie(t.key, t.number) = termOf(ws[i].text);
        out.push_back(std::move(t));
        i += used;
    }
    return out;
}

}  // namespace

std::string ItemNames::english(const std::string& key, int index) {
    if (index < 0) return {};
    for (const Source& s : kSources)
        if (key == s.key) {
            auto counts = ShopGrid::itemCounts();
            auto it = counts.find(key);
            // The shop's own item count limits the index before the name function is asked, so a
            // table longer than the shop's list does not name items that are not offered.
            if (it == counts.end() || index >= it->second) return {};
            return sentenceCase(s.name(index));
        }
    // Keys without a row in kSources all go to CarParts, including unknown ones; no count is
    // checked on this path.
    return sentenceCase(kd::CarParts::itemName(key, index));
}

std::string ItemNames::name(const std::string& key, int index) {
    const std::string en = english(key, index);
    // English needs no lookup, and an empty name must stay empty as the sign of an unknown item.
    if (en.empty() || kd::Localization::currentLanguage() == "English") return en;
    std::string out;
    for (const Term& t : terms(en)) {
        std::string w = t.text;
        if (!t.key.empty() && kd::Localization::has(t.key)) {
            w = kd::Localization::get(t.key);
            // For "5-spoke" the term's "{0}" is replaced by "5"; only the first placeholder is
            // filled.
            if (std::size_t p = w.find("{0}"); p != std::string::npos) w.replace(p, 3, t.number);
        }
        out += w + t.after;
    }
    // A translated first word comes from the table as written there, so the capital is set after
    // joining.
    return capitalise(out);
}

std::vector<std::string> ItemNames::termKeys(const std::string& englishName) {
    std::vector<std::string> out;
    // Uses the same splitting as name(), so phrases found in the current table come back as one
    // key, and the result depends on the language in use.
    for (const Term& t : terms(englishName))
        if (!t.key.empty()) out.push_back(t.key);
    return out;
}
