/*
 * Turns throttle into a drive force limited by power and speed, applies brake and drag torque to a
 * wheel's spin over one time step, and derives a gear and engine rpm from wheel speed. Only the
 * gear carries over between calls.
 */
#include "platform/physics/Powertrain.h"

#include <algorithm>
#include <cmath>

namespace kd {

float Powertrain::driveForce(float throttle, float v) const {
    float t = std::clamp(throttle, -1.0f, 1.0f);
    float force = drive.maxForce;
    float absV = std::fabs(v);
    // Force is flat until power runs out: with 6000 N and 90 kW it holds to 15 m/s and drops to
    // 3000 N at 30 m/s. The threshold avoids dividing by zero at standstill.
    if (absV > 1e-3f) force = std::min(force, drive.maxPower / absV);
    if (t < 0) force *= drive.reverseScale;
    return force * t;
}

float Powertrain::limiter(float throttle, float v, float forwardLimit, float reverseLimit) const {
    if (throttle == 0) return 0;
    // Speed in the direction the throttle pushes; moving the other way never limits.
    float along = throttle > 0 ? v : -v;
    float limit = throttle > 0 ? forwardLimit : reverseLimit;
    if (limit <= 0) return 0;
    if (along <= 0) return 1;
    float fade = std::max(drive.fade, 1e-3f);
    // With limit 50 and fade 5, speed 47.5 gives 0.5 and 50 or more gives 0.
    return std::clamp((limit - along) / fade, 0.0f, 1.0f);
}

float Powertrain::tractionScale(float kappa, float slipPeak) {
    float k = std::fabs(kappa);
    return k > slipPeak ? slipPeak / k : 1.0f;
}

BrakeResult Powertrain::brake(float omega, float torque, float inertia, float dt) {
    BrakeResult r;
    float dOmega = torque * dt / inertia;
    // The brake stops the wheel at zero rather than reversing it. For torque 300, inertia 1.5 and
    // dt 0.02 the change is 4: omega 10 becomes 6, while omega 2 stops using 150 and leaves 150
    // spare.
    if (dOmega >= std::fabs(omega)) {
        r.omega = 0;
        r.locked = torque > 0;
        r.spareTorque = torque - std::fabs(omega) * inertia / dt;
    } else {
        r.omega = omega - std::copysign(dOmega, omega);
    }
    return r;
}

float Powertrain::resist(float omega, float torque, float inertia, float dt) {
    float dOmega = torque * dt / inertia;
    if (dOmega >= std::fabs(omega)) return 0;
    return omega - std::copysign(dOmega, omega);
}

float GearReadout::update(float wheelOmega, float throttle, const std::vector<float>& ratios,
                          float finalDrive, float idleRpm, float upRpm, float downRpm) {
    constexpr float kRadToRpm = 60.0f / 6.2831853f;
    int count = static_cast<int>(ratios.size());
    if (count == 0) return idleRpm;
    float wheelRpm = wheelOmega * kRadToRpm;
    if (wheelRpm < -1.0f || (throttle < 0 && wheelRpm < 1.0f)) {
        gear = -1;
        float rpm = std::fabs(wheelRpm) * finalDrive * ratios[0];
        return std::max(idleRpm, rpm);
    }
    if (gear < 1) gear = 1;
    // Keeps the ratios index in range after reverse or when the list is shorter than before.
    gear = std::min(gear, count);
    auto rpmIn = [&](int g) { return wheelRpm * finalDrive * ratios[g - 1]; };
    // One shift per step at most; the thresholds' gap keeps it from hunting.
    if (gear < count && rpmIn(gear) > upRpm)
        ++gear;
    else if (gear > 1 && rpmIn(gear) < downRpm && rpmIn(gear - 1) < 0.9f * upRpm)
        --gear;
    return std::max(idleRpm, rpmIn(gear));
}

}  // namespace kd
