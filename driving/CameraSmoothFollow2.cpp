/*
 * Turns the movement of a target point into a camera heading. Each update measures velocity from
 * the point's last position, smooths it into a target angle, then eases the camera's own heading
 * and height towards their goals before placing and aiming it. The last position, velocity and
 * angle persist between updates, so Reset() has to seed them before the first one. A static
 * initialiser registers the mode.
 */
#include "driving/CameraSmoothFollow2.h"

#include <cmath>
#include <memory>

#include "driving/CameraController.h"
#include "platform/physics/VehicleCameraController.h"
#include "platform/physics/VehicleViewConfig.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

void CameraSmoothFollow2::SetViewConfig(const kd::VehicleViewConfig& config) {
    target2 = config.lookAtPoint2;
    distance = config.viewDistance;
    height = config.viewHeight;
    rotationDamping = config.viewDamping;
}

void CameraSmoothFollow2::Reset(kd::Transform& /*camera*/, const kd::Transform* target, kd::Vec3 offset) {
    if (!target) return;
    m_smoothLastPos = target->position() + offset;
    // Seeded at 2 m/s along the facing, so the first measured movements blend with a sensible
    // direction instead of with zero.
    m_smoothVelocity = target->forward() * 2;
    m_smoothTargetAngle = target->eulerAngles().y;
}

void CameraSmoothFollow2::Update(kd::Transform& camera, const kd::Transform* target, kd::Vec3 offset, float dt) {
    if (const kd::GameObject* t2 = target2.get()) target = &t2->transform();
    if (!target) return;
    const kd::Vec3 point = target->position() + offset;

    // The travel direction, from how far the point moved; a paused frame measures nothing.
    if (dt > 0) {
        kd::Vec3 v = (point - m_smoothLastPos) * (1 / dt);
        v.y = 0;
        if (v.length() > 1) {
            const float f = CameraController::rateFactor(velocityDamping, dt);
            m_smoothVelocity = m_smoothVelocity + (v - m_smoothVelocity) * f;
            m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * kd::kRad2Deg;
        }
    }
    m_smoothLastPos = point;
    if (!followVelocity) m_smoothTargetAngle = target->eulerAngles().y;

    const float fromHeading = camera.eulerAngles().y;
    // deltaAngle takes the shorter way round: from 350 to 10 degrees is +20, and at damping 3 a
    // 1/60 s frame closes 0.05 of it, giving 351.
    const float heading = fromHeading + kd::math::deltaAngle(fromHeading, m_smoothTargetAngle) *
                                            CameraController::rateFactor(rotationDamping, dt);
    const float fromY = camera.position().y;
    const float y = fromY + (point.y + height - fromY) * CameraController::rateFactor(heightDamping, dt);

    kd::Vec3 pos = point - (kd::Quat::angleAxis(heading, kd::Vec3::up()) * kd::Vec3::forward()) * distance;
    pos.y = y;
    camera.setPosition(pos);
    camera.lookAt(point + kd::Vec3::up() * (height * viewHeightRatio));
}

namespace {
// The vehicle camera's third mode, added before the first scene.
const bool kAdded =
    (kd::VehicleCameraController::addMode(CameraSmoothFollow2::kModeName,
                                          [] { return std::make_unique<CameraSmoothFollow2>(); }),
     true);
}  // namespace
