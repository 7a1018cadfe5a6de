#pragma once
// The level spawner of the Parking scene: when the scene's objects are created it makes the
// chosen level (Level_Park::selectedLeveL_park) into the level object, before any manager's set-up.

#include <string>

#include "platform/scene/Component.h"

class level_secim_park : public kd::Component {
public:
    /// The list of level templates: the rows of this mode's record file.
    std::string lvl_park = "park";

    void onCreate() override;
};
