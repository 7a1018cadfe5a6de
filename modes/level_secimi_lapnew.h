#pragma once
// The level spawner of the Mountain scene, which serves its levels and the free mountain (drift) map.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class level_secimi_lapnew : public kd::Component {
public:
    std::string lvl_lapnew = "lapnew";  ///< the levels' record file
    kd::Ref<kd::GameObject> gameManager_Drift, gameManager_lapNew;
    kd::Ref<kd::GameObject> moneys;  ///< the scene's money pickups
    kd::Ref<kd::GameObject> timer;   ///< a time display
    kd::Ref<kd::GameObject> driftpoint;  ///< the drift score display

    void onCreate() override;
};
