/*
 * Turns a stick position or a key direction into a roll angle kept between frames, and that angle
 * into an acceleration of length 1. A stick past its dead zone sets the roll outright; otherwise
 * it moves at a limited rate.
 */
#include "platform/input/TiltEmulator.h"

#include <algorithm>
#include <cmath>

namespace kd {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Stops at the target: from 48 towards 50 with a step of 10 gives 50.
float towards(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}
}  // namespace

void TiltEmulator::update(float dt, float stickX, int keyDirection) {
    const TiltEmulatorSettings& s = settings_;
    dt = std::max(0.0f, dt);
    // A stick value that is not finite counts as centred.
    const float stick = std::clamp(std::isfinite(stickX) ? stickX : 0.0f, -1.0f, 1.0f);
    const float dead = std::clamp(s.stickDeadZone, 0.0f, 0.99f);
    if (std::fabs(stick) > dead) {
        // The travel past the dead zone, rescaled so the edge of the zone is level.
        float t = (std::fabs(stick) - dead) / (1 - dead);
        roll_ = std::copysign(t * s.maxRoll, stick);
        return;
    }
    const int dir = std::clamp(keyDirection, -1, 1);
    if (dir != 0)
        roll_ = towards(roll_, static_cast<float>(dir) * s.maxRoll, s.keyRollSpeed * dt);
    else
        roll_ = towards(roll_, 0, s.returnSpeed * dt);
}

Vec3 TiltEmulator::acceleration() const {
    const float r = roll_ * kDegrees;
    return {std::sin(r), 0, -std::cos(r)};
}

}  // namespace kd
