#pragma once
// The game's own follow mode for the vehicle camera (VehicleCameraController, its third mode):
// behind the target along the direction it travels (smoothed), at a height, looking at a point
// `height` x `viewHeightRatio` above it. With a second look-at point (`target2`, from the car's
// view configuration) that point is filmed instead. A target standing still (below 1 m/s on the
// ground) keeps the last travel direction, so the view does not swing round a parked car.
//
// Smoothing rules "lerp by rate x frame time" keep their 60 frames-per-second step and compound
// it for other frame times (CameraController::rateFactor), so the view moves the same at any
// frame rate. A frame of no time (the game paused) moves nothing.

#include "platform/core/Math.h"
#include "platform/physics/VehicleCameraMode.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
class Transform;
class VehicleViewConfig;
}  // namespace kd

class CameraSmoothFollow2 : public kd::VehicleCameraMode {
public:
    float distance = 10;          ///< m, horizontal, behind the target
    float height = 5;             ///< m above the target
    float viewHeightRatio = 0.5f; ///< the look-at point is height x this above the target
    float heightDamping = 2;      ///< 1/s
    float rotationDamping = 3;    ///< 1/s, heading
    bool followVelocity = true;   ///< head along the smoothed travel direction, not the facing
    float velocityDamping = 5;    ///< 1/s, travel direction
    kd::Ref<kd::GameObject> target2;  ///< replaces the target when set
    kd::Vec3 m_smoothLastPos{};       ///< the target point at the previous update
    kd::Vec3 m_smoothVelocity{};      ///< m/s, smoothed horizontal travel velocity
    float m_smoothTargetAngle = 0;    ///< degrees, the heading aimed at

    /// The mode's name among the vehicle camera's modes.
    static constexpr const char* kModeName = "smoothFollow2";

    void SetViewConfig(const kd::VehicleViewConfig& config);
    void Reset(kd::Transform& camera, const kd::Transform* target, kd::Vec3 offset);
    void Update(kd::Transform& camera, const kd::Transform* target, kd::Vec3 offset, float dt);

    void setViewConfig(const kd::VehicleViewConfig& config) override { SetViewConfig(config); }
    void reset(kd::Transform& camera, const kd::Transform* target, kd::Vec3 offset) override {
        Reset(camera, target, offset);
    }
    void update(kd::Transform& camera, const kd::Transform* target, kd::Vec3 offset, float dt) override {
        Update(camera, target, offset, dt);
    }
};
