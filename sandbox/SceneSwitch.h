#pragma once
// A button's way to another scene: loads `scene` when its handler is called.

#include <string>

#include "platform/scene/Component.h"

class SceneSwitch : public kd::Component {
public:
    std::string scene;  ///< the scene to load, by name

    /// Loads `scene` at the end of the frame, as every exit of the game does.
    void Load();
};
