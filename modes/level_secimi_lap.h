#pragma once
// The level spawner of the Race scene, which serves its levels and the free race map.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class level_secimi_lap : public kd::Component {
public:
    std::string lvl_lap = "lap";  ///< the levels' record file
    kd::Ref<kd::GameObject> gameManager_race, gameManager_lap;
    kd::Ref<kd::GameObject> moneys;  ///< the scene's money pickups
    kd::Ref<kd::GameObject> timer;   ///< a time display
    kd::Ref<kd::GameObject> Details;  ///< a details display

    void onCreate() override;
};
