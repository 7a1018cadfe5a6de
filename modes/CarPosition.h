#pragma once
// Puts the player's car at a fixed start pose when the scene starts: the start of every level
// that has no checkpoint chain.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class CarPosition : public kd::Component {
public:
    kd::Ref<kd::GameObject> car;  ///< the player's car; "Car_0" when the scene is created
    kd::Vec3 carPos;              ///< m, world: where the car starts
    int rot = 0;                  ///< degrees: the car's heading about the vertical axis

    void onCreate() override;
    void start() override;

    /// Puts `car` at a world pose at rest: a car with a body is placed through it, so it jumps
    /// there instead of sweeping through what lies between.
    static void place(kd::GameObject& car, kd::Vec3 position, kd::Quat rotation);
};
