#include "sandbox/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace {

// What stands between the car and its view: everything but cars and the layer that casts skip.
constexpr uint32_t kBlockers =
    kd::LayerMask::kAll & ~kd::LayerMask::bit(kd::PhysicsLayer::IgnoreCasts) &
    ~kd::LayerMask::bit(kd::PhysicsLayer::Vehicle) & ~kd::LayerMask::bit(kd::PhysicsLayer::Traffic);

}  // namespace

float ChaseCamera::approachAngle(float from, float to, float rate, float dt) {
    float d = kd::math::deltaAngle(from, to);
    // The clamp keeps a long frame from overshooting: with rate 3 and dt 0.1, a difference of 40
    // degrees moves 12; from dt 1/3 on it moves all 40.
    float step = d * std::clamp(rate * dt, 0.0f, 1.0f);
    return kd::math::wrapDegrees(from + step);
}

float ChaseCamera::damping(float rate, float dt) {
    if (!(rate > 0) || !(dt > 0)) return 0;
    return 1 - std::exp(-rate * dt);
}

float ChaseCamera::dampAngle(float from, float to, float rate, float dt) {
    return approachAngle(from, to, damping(rate, dt), 1);
}

void ChaseCamera::start() {
    // A rig placed from a template cannot point at the scene's car: it follows the player's.
    if (!target) target = kd::Engine::current().scene().find("Car_0");
    if (!target) return;
    heading_ = target->transform().eulerAngles().y;
    y_ = target->transform().position().y + height;
    place(true);
}

void ChaseCamera::lateUpdate() {
    if (!target) return;
    const kd::Transform& t = target->transform();
    const float dt = kd::Time::deltaTime();
    const kd::Vec3 fwd = t.forward();
    // The heading of the car's nose on the ground; a car on its roof keeps the last one.
    if (fwd.x * fwd.x + fwd.z * fwd.z > 1e-4f) {
        const float want = std::atan2(fwd.x, fwd.z) * kd::kRad2Deg;
        heading_ = dampAngle(heading_, want, headingDamping, dt);
    }
    y_ += (t.position().y + height - y_) * damping(heightDamping, dt);
    place(false);
}

void ChaseCamera::place(bool snap) {
    const kd::Vec3 p = target->transform().position();
    const kd::Vec3 look = p + kd::Vec3{0, lookHeight, 0};
    const float h = heading_ * kd::kDeg2Rad;
    const kd::Vec3 wanted{p.x - std::sin(h) * distance, y_, p.z - std::cos(h) * distance};
    const kd::Vec3 toEye = wanted - look;
    const float full = toEye.length();
    if (full < 1e-4f) {
        transform().setPosition(wanted);
        return;
    }
    const kd::Vec3 dir = toEye * (1 / full);
    // The farthest the eye may go: where a sphere of probeRadius swept from the look point
    // first touches something.
    float free = full;
    if (probeRadius > 0)
        free = kd::Physics::sphereCast(look, dir, probeRadius, full, kBlockers, target.get());
    free = std::clamp(free, 0.0f, full);
    // In at once (never a frame inside the wall), out again gently. What eases is how far in the
    // view is pulled, so a clear view follows the car's own moves exactly.
    const float need = full - free;
    if (snap || need > pullIn_)
        pullIn_ = need;
    else
        pullIn_ += (need - pullIn_) * damping(distanceDamping, kd::Time::deltaTime());
    reach_ = full - pullIn_;
    transform().setPosition(look + dir * reach_);
    transform().lookAt(look);
}

KD_COMPONENT(ChaseCamera) {
    t.field("target", &ChaseCamera::target);
    t.field("distance", &ChaseCamera::distance);
    t.field("height", &ChaseCamera::height);
    t.field("lookHeight", &ChaseCamera::lookHeight);
    t.field("headingDamping", &ChaseCamera::headingDamping);
    t.field("heightDamping", &ChaseCamera::heightDamping);
    t.field("distanceDamping", &ChaseCamera::distanceDamping);
    t.field("probeRadius", &ChaseCamera::probeRadius);
}
