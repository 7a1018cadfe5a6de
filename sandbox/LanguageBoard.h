#pragma once
// The localisation sandbox's board: a button that steps through every language with a string
// table, and references to the texts on show so scripts can read each of them.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Text.h"

class LanguageBoard : public kd::Component {
public:
    std::vector<kd::Ref<kd::Text>> texts;  ///< the texts on the board, for scripts

    /// Switches to the language after the current one, in the order of the tables' names.
    void Next();
};
