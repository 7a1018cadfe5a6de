#pragma once
// The vehicle camera's first mode: the camera sits on a point of the vehicle and looks along it
// (the view configuration's `attachPoint`, else the target itself).

#include "platform/physics/VehicleCameraMode.h"
#include "platform/scene/Handle.h"

namespace kd {

class GameObject;

class CameraAttachMode : public VehicleCameraMode {
public:
    Ref<GameObject> attachPoint;  ///< from the view configuration; empty: the target

    void setViewConfig(const VehicleViewConfig& config) override;
    void update(Transform& camera, const Transform* target, Vec3 offset, float dt) override;
};

}  // namespace kd
