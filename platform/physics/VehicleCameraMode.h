#pragma once
// One way the vehicle camera (VehicleCameraController) films its target: attached to a point,
// following smoothly, or a mode the game adds. A mode is a plain object owned by the controller;
// the controller calls it on the camera's own transform after every other per-frame update.

#include <memory>

#include "platform/core/Math.h"

namespace kd {

class Transform;
class VehicleViewConfig;

class VehicleCameraMode {
public:
    virtual ~VehicleCameraMode() = default;

    /// The target's view settings, when it has some; given to every mode once the target is known.
    virtual void setViewConfig(const VehicleViewConfig&) {}
    /// The mode became the current one / stopped being it.
    virtual void onEnable(Transform& /*camera*/) {}
    virtual void onDisable(Transform& /*camera*/) {}
    /// Start afresh from where the target is now; `target` may be null. `offset` (world axes, m)
    /// is added to the target's position: its centre of mass, or zero.
    virtual void reset(Transform& /*camera*/, const Transform* /*target*/, Vec3 /*offset*/) {}
    /// One frame of `dt` seconds (scaled; 0 while the game is paused).
    virtual void update(Transform& camera, const Transform* target, Vec3 offset, float dt) = 0;
};

}  // namespace kd
