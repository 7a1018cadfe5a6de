#pragma once
// Steering of the front wheels: the speed-sensitive lock, the steering assist and the rate limit.
// Pure arithmetic, no world. Angles in degrees, positive to the right.

namespace kd {

struct SteeringParams {
    float lock = 35;            ///< degrees at full input
    float rate = 229.18f;       ///< degrees per second (4 rad/s)
    float limitSpeed = 15;      ///< m/s where the speed-sensitive lock halves
    float limitMin = 0.25f;     ///< smallest share of the lock it leaves
    float assistSpeed = 10;     ///< m/s by which the assist is fully blended in
    float slipAnglePeak = 8;    ///< degrees, the front tyres' best slip angle
};

class SteeringAid {
public:
    SteeringParams params;

    SteeringAid() = default;
    explicit SteeringAid(const SteeringParams& p) : params(p) {}

    /// Lock in degrees at `speed` m/s: the full lock without the limit, else
    /// lock · clamp(limitSpeed / (limitSpeed + |v|), limitMin, 1).
    float lockAt(float speed, bool limitOn) const;
    /// The angle the wheels aim at for `input` −1..1. `forwardSpeed` m/s is signed;
    /// `frontDrift` is the angle between the car's forward and the front axle's velocity. With the
    /// assist on and the car moving forwards, the angle is pulled into frontDrift ± slipAnglePeak
    /// (a tyre working near its peak, which also counter-steers a slide), blended in with speed.
    float target(float input, float forwardSpeed, float frontDrift, bool limitOn, bool assistOn) const;
    /// `current` moved towards `target` by at most rate · dt.
    float rateLimit(float current, float target, float dt) const;
};

}  // namespace kd
