/*
 * Copies the position and rotation of the attach point, or of the target when there is none, to
 * the camera without smoothing; with neither, the camera stays put.
 */
#include "platform/physics/CameraAttachMode.h"

#include "platform/physics/VehicleViewConfig.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace kd {

void CameraAttachMode::setViewConfig(const VehicleViewConfig& config) { attachPoint = config.attachPoint; }

void CameraAttachMode::update(Transform& camera, const Transform* target, Vec3 /*offset*/, float /*dt*/) {
    const Transform* at = attachPoint ? &attachPoint->transform() : target;
    if (!at) return;
    camera.setPosition(at->position());
    camera.setRotation(at->rotation());
}

}  // namespace kd
