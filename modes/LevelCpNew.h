#pragma once
// The selection screen of the "cpNew" level list, one on each level button: the list's opening
// sets the mode's flags and clears the chosen level, a press chooses the button's level and loads
// its play scene, the back key returns to the menu (the rules: modes/LevelLists.h).

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class LevelCpNew : public kd::Component {
public:
    /// The chosen level, zero-based (button "1" gives 0); -1 for none. Survives scene loads.
    static int selectedLeveL_cpNew;

    kd::Ref<kd::GameObject> loading;  ///< the list's loading panel, hidden until a level is chosen
    std::string levelName;            ///< the pressed button's name, kept after the press

    void start() override;
    void update() override;
    /// The button's press.
    void Bas();
};
