#pragma once
// The vehicle camera's second mode: behind the target along its heading, at a height, both eased
// exponentially (the same curve at any frame rate), looking at the target.

#include "platform/physics/VehicleCameraMode.h"

namespace kd {

class CameraSmoothFollow : public VehicleCameraMode {
public:
    float distance = 10;        ///< m behind the target
    float height = 5;           ///< m above it
    float heightDamping = 2;    ///< 1/s
    float rotationDamping = 3;  ///< 1/s
    float lookHeight = 1;       ///< m above the target's point where the camera looks

    /// The share of a gap exponential easing at `rate` (1/s) closes in `dt` seconds.
    static float damping(float rate, float dt);

    void setViewConfig(const VehicleViewConfig& config) override;
    void reset(Transform& camera, const Transform* target, Vec3 offset) override;
    void update(Transform& camera, const Transform* target, Vec3 offset, float dt) override;

private:
    void place(Transform& camera, const Transform& target, Vec3 offset);
    float heading_ = 0;  // degrees
    float y_ = 0;        // m
};

}  // namespace kd
