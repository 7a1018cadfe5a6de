#pragma once
// What the shop calls its items: a name a player would use for every item of every category
// ("Black vented disc", "V8 cross-plane burble", "Ice blue star"), never "Rims 12".
//
// English names come from the tables that make the items (CarParts for the car parts, the sound
// table for horns and engines, and the colour and lamp tables here), in sentence case. Other
// languages translate them word by word through the string table's terms: the key "w.<word>"
// (the English word in lower case) holds the word in that language; a word starting with a number
// ("5-spoke") uses "w.N-spoke" with "{0}" for the number, one ending in one ("inline-4")
// "w.inline-N". Words with digits that match neither (V8) and words without a term stay as they
// are.

#include <string>
#include <vector>

class ItemNames {
public:
    /// The English name of item `index` of the shop category `key` ("jant"); empty for an unknown
    /// category or index.
    static std::string english(const std::string& key, int index);
    /// The name in the language in use; empty where `english` is.
    static std::string name(const std::string& key, int index);
    /// The term keys of the words of an English name, in order; words that stay as they are have
    /// none.
    static std::vector<std::string> termKeys(const std::string& englishName);
};
