#include "sandbox/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

float ChaseCamera::approachAngle(float from, float to, float rate, float dt) {
    float d = kd::math::deltaAngle(from, to);
    float step = d * std::clamp(rate * dt, 0.0f, 1.0f);
    return kd::math::wrapDegrees(from + step);
}

void ChaseCamera::start() {
    if (!target) return;
    heading_ = target->transform().eulerAngles().y;
    y_ = target->transform().position().y + height;
}

void ChaseCamera::lateUpdate() {
    if (!target) return;
    const kd::Transform& t = target->transform();
    float dt = kd::Time::deltaTime();
    kd::Vec3 fwd = t.forward();
    // The heading of the car's nose on the ground; a car on its roof keeps the last one.
    if (fwd.x * fwd.x + fwd.z * fwd.z > 1e-4f) {
        float want = std::atan2(fwd.x, fwd.z) * kd::kRad2Deg;
        heading_ = approachAngle(heading_, want, headingDamping, dt);
    }
    kd::Vec3 p = t.position();
    y_ += (p.y + height - y_) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    float h = heading_ * kd::kDeg2Rad;
    kd::Vec3 behind{-std::sin(h) * distance, 0, -std::cos(h) * distance};
    kd::Vec3 eye = p + behind;
    eye.y = y_;
    transform().setPosition(eye);
    transform().lookAt(p + kd::Vec3{0, lookHeight, 0});
}

KD_COMPONENT(ChaseCamera) {
    t.field("target", &ChaseCamera::target);
    t.field("distance", &ChaseCamera::distance);
    t.field("height", &ChaseCamera::height);
    t.field("lookHeight", &ChaseCamera::lookHeight);
    t.field("headingDamping", &ChaseCamera::headingDamping);
    t.field("heightDamping", &ChaseCamera::heightDamping);
}
