#pragma once
// A level button's lock icon. When the list starts it reads the saved result of the level before
// (`str` + the index of that level, the button's number - 2): once that level has any result the
// icon removes itself; otherwise the button stops reacting and the icon stays. So the levels open
// one after another. Level 1 carries no lock icon.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Button;
}

class Locks : public kd::Component {
public:
    std::string str;         ///< the mode's result key prefix ("p_"), set in the scene
    std::string levelName;   ///< the parent button's name, its level number N
    std::string lvl;         ///< the saved key read: `str` + (N - 2)
    int i = 0;               ///< N - 2, the index of the level before
    kd::Ref<kd::Button> go;  ///< the level button (the parent's button when left empty)

    void start() override;
};
