/*
 * Plays a short arm gesture whenever the static shiftRequested flag is raised. onCreate() stores
 * the rest rotations, and update() consumes the flag, advances gestureTime and poses each piece
 * from its rest rotation.
 */
#include "vehicle/DriverAnimation.h"

#include <cmath>

#include "platform/core/GameTime.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

bool DriverAnimation::shiftRequested = false;

// Half a sine wave: with shiftTime 0.4, t = 0.1 gives about 0.71, 0.2 gives 1.
float DriverAnimation::depthAt(float t) const {
    if (t < 0 || shiftTime <= 0 || t >= shiftTime) return 0;
    return std::sin(kd::kPi * t / shiftTime);
}

void DriverAnimation::onCreate() {
    rest_.clear();
    // Empty entries get a placeholder so indices match arm.
    for (const auto& a : arm)
        rest_.push_back(a ? a->transform().localRotation() : kd::Quat::identity());
}

void DriverAnimation::update() {
    if (shiftRequested) {
        shiftRequested = false;
        gestureTime = 0;  // a shift during the gesture starts it again
    }
    if (gestureTime < 0) return;
    gestureTime += kd::Time::deltaTime();
    // Depth becomes 0 at -1, so this last pass restores the exact rest pose.
    if (gestureTime >= shiftTime) gestureTime = -1;
    const float d = depthAt(gestureTime);
    const kd::Quat turn = kd::Quat::euler(shiftTurn * d);
    for (std::size_t k = 0; k < arm.size() && k < rest_.size(); ++k)
        if (kd::GameObject* a = arm[k].get()) a->transform().setLocalRotation(rest_[k] * turn);
}

KD_COMPONENT(DriverAnimation) {
    t.staticField("shiftRequested", &DriverAnimation::shiftRequested);
    t.field("arm", &DriverAnimation::arm);
    t.field("shiftTurn", &DriverAnimation::shiftTurn);
    t.field("shiftTime", &DriverAnimation::shiftTime);
    t.field("gestureTime", &DriverAnimation::gestureTime);
}
