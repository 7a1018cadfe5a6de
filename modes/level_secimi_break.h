#pragma once
// The level spawner of the Airport scene, which serves the break levels and the free airport map.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Camera;
class GameObject;
}  // namespace kd

class level_secimi_break : public kd::Component {
public:
    std::string lvl_break = "break";  ///< the break levels' record file
    kd::Ref<kd::GameObject> gameManager_airport, gameManager_breaking;
    kd::Ref<kd::Camera> cam;  ///< the play camera; the main camera when empty
    kd::Ref<kd::GameObject> moneys;  ///< the scene's money pickups
    kd::Ref<kd::GameObject> timer, count, collect;  ///< the break mode's time and counters

    void onCreate() override;
};
