#pragma once
// The level spawner of the City scene, which serves the new checkpoint levels, the new career
// levels and the free city map.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class LevelSelectNew : public kd::Component {
public:
    std::string lvl_checkpointNew = "cpNew";   ///< the new checkpoint levels' record file
    std::string lvl_careerNew = "careerNew";   ///< the new career levels' record file
    kd::Ref<kd::GameObject> cp_icon;    ///< the checkpoint marker template
    kd::Ref<kd::GameObject> moneys;     ///< the scene's money pickups
    kd::Ref<kd::GameObject> okManager;  ///< the road-arrow guidance
    kd::Ref<kd::GameObject> gameManager_cpNew, gameManager_careerNew, gameManager_city;

    void onCreate() override;
};
