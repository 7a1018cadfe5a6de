#pragma once
// Drive and brakes of the car, per wheel: pure arithmetic, no world.
//
// - Drive force: min(maxForce, power / |v|), faded to 0 over the last `fade` m/s before the
//   forward or reverse speed limit, and nothing beyond it.
// - Traction control scales a wheel's drive torque by κpeak/κ while it spins past the peak.
// - Anti-lock brakes live in the car's brake row: the foot brake never asks more of a rolling
//   tyre than its peak (see VehicleController).
// - Braking never turns a wheel backwards: torque that would pass ω = 0 locks the wheel, and what
//   is left of it ("spare") may hold the car through the tyre.

#include <vector>

namespace kd {

struct DriveParams {
    float maxForce = 6000;   ///< N at the contact, all driven wheels together
    float maxPower = 75000;  ///< W
    float reverseScale = 0.6f;
    float fade = 1;          ///< m/s
};

struct BrakeResult {
    float omega = 0;        ///< rad/s after the brake
    bool locked = false;    ///< the brake stopped the wheel
    float spareTorque = 0;  ///< N·m the brake had left after stopping it
};

class Powertrain {
public:
    DriveParams drive;

    Powertrain() = default;
    explicit Powertrain(const DriveParams& d) : drive(d) {}

    /// N available at the contact for `throttle` −1..1 at forward speed `v` m/s (signed), before
    /// any speed limit.
    float driveForce(float throttle, float v) const;
    /// Share 0..1 of the drive left by the speed limits (m/s, ≥ 0) for a car going `v` m/s and
    /// pushed in the direction of `throttle`.
    float limiter(float throttle, float v, float forwardLimit, float reverseLimit) const;
    /// Traction control: the share of drive torque a wheel spinning with slip ratio `kappa` keeps.
    static float tractionScale(float kappa, float slipPeak);
    /// Applies `torque` N·m (≥ 0) of brake against a wheel spinning at `omega` for `dt` s.
    static BrakeResult brake(float omega, float torque, float inertia, float dt);
    /// Rolling resistance torque `torque` (≥ 0) on a free wheel: slows it, never reverses it.
    static float resist(float omega, float torque, float inertia, float dt);
};

/// The engine-note read-out: an automatic gearbox picked from the wheels' spin.
class GearReadout {
public:
    /// Updates the gear (−1 reverse, 1..ratios) and returns the engine rpm for driven wheels
    /// turning at `wheelOmega` rad/s with `throttle`.
    float update(float wheelOmega, float throttle, const std::vector<float>& ratios, float finalDrive,
                 float idleRpm, float upRpm, float downRpm);
    int gear = 1;
};

}  // namespace kd
