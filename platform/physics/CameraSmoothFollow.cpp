/*
 * Keeps a camera behind its target, easing heading and height while the horizontal position
 * follows at once. A reset snaps both eased values to the target, an update moves them part of the
 * way, and both then build the pose from them.
 */
#include "platform/physics/CameraSmoothFollow.h"

#include <cmath>

#include "platform/physics/VehicleViewConfig.h"
#include "platform/scene/Transform.h"

namespace kd {

// The share of the remaining gap to close in `dt`; two half steps close as much as one whole step.
// A rate or time that is not positive closes nothing.
float CameraSmoothFollow::damping(float rate, float dt) {
    if (!(rate > 0) || !(dt > 0)) return 0;
    return 1 - std::exp(-rate * dt);
}

void CameraSmoothFollow::setViewConfig(const VehicleViewConfig& config) {
    distance = config.viewDistance;
    height = config.viewHeight;
    rotationDamping = config.viewDamping;
}

void CameraSmoothFollow::reset(Transform& camera, const Transform* target, Vec3 offset) {
    if (!target) return;
    heading_ = target->eulerAngles().y;
    y_ = target->position().y + offset.y + height;
    place(camera, *target, offset);
}

void CameraSmoothFollow::update(Transform& camera, const Transform* target, Vec3 offset, float dt) {
    if (!target) return;
    const Vec3 fwd = target->forward();
    // A target on its side or roof keeps the last heading.
    if (fwd.x * fwd.x + fwd.z * fwd.z > 1e-4f) {
        const float want = std::atan2(fwd.x, fwd.z) * kRad2Deg;
        heading_ = math::wrapDegrees(heading_ + math::deltaAngle(heading_, want) * damping(rotationDamping, dt));
    }
    y_ += (target->position().y + offset.y + height - y_) * damping(heightDamping, dt);
    place(camera, *target, offset);
}

void CameraSmoothFollow::place(Transform& camera, const Transform& target, Vec3 offset) {
    const Vec3 p = target.position() + offset;
    // Heading 0 faces +z, so the camera then sits at z - distance.
    const float h = heading_ * kDeg2Rad;
    camera.setPosition({p.x - std::sin(h) * distance, y_, p.z - std::cos(h) * distance});
    camera.lookAt(p + Vec3{0, lookHeight, 0});
}

}  // namespace kd
