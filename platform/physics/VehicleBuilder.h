#pragma once
// Builds the default saloon in code: a root "Car_0" with a Rigidbody of 1,200 kg (centre of mass
// 0.25 m below the body box's centre), a 1.8 × 0.7 × 4.5 m box collider, a VehicleController and
// four WheelColliders at the hard points. For sandboxes, tools and tests; shipped cars come from
// scene data with the same parts.

#include "platform/core/Math.h"

namespace kd {

class GameObject;
class Scene;

struct SaloonOptions {
    Vec3 position{};             ///< of the root (the body box's centre)
    Quat rotation{};
    float suspensionDistance = 0.15f;  ///< m, all four wheels
    bool withController = true;  ///< false: body and collider only (a traffic car's shell)
    bool kinematic = false;
    int layer = 0;
};

/// The root object, active, its components started.
GameObject* buildSaloon(Scene& scene, const SaloonOptions& options = {});

/// Height of the root above flat ground once the car has settled (wheels at their target).
float saloonRestHeight(float suspensionDistance = 0.15f);

}  // namespace kd
