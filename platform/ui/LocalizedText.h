#pragma once
// Shows the current language's text for a key on the Text of the same object, and follows every
// switch of language at once.
//
//   {"type": "Text"}, {"type": "LocalizedText", "key": "not_enough_money"}
//   {"type": "LocalizedText", "key": "level_n", "args": ["7"]}   // "Level {0}" -> "Level 7"

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace kd {

class LocalizedText : public Component {
public:
    std::string key;                ///< a key of the string tables ("play")
    std::vector<std::string> args;  ///< fill {0}, {1}, ... of the text, in order

    /// Changes the key and shows its text now.
    void setKey(std::string k);
    /// Writes the current language's text into the Text beside it.
    void refresh();

    void onEnable() override;
    void onDisable() override;
    /// Picks up a key or arguments changed from data or a script since the last refresh.
    void lateUpdate() override;

    /// `text` with each {N} replaced by args[N]; other braces stay as they are.
    static std::string fill(const std::string& text, const std::vector<std::string>& args);

private:
    std::string shownKey_;
    std::vector<std::string> shownArgs_;
    bool warnedNoText_ = false;
};

}  // namespace kd
