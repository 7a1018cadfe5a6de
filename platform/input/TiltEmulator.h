#pragma once
// A stand-in accelerometer for machines without one: a gamepad's left stick or two keys roll a
// pretend phone about its long axis, and it eases back to level when they are let go. The
// result reads as a phone's acceleration would (kd::Input's convention): level is 0, 0, -1 and
// rolled right by an angle r it is (sin r, 0, -cos r), so rolling right steers right.

#include "platform/core/Math.h"

namespace kd {

struct TiltEmulatorSettings {
    float maxRoll = 50;           ///< degrees, the stick pushed all the way or a key held long
    float keyRollSpeed = 200;     ///< degrees per second towards maxRoll while a tilt key is held
    float returnSpeed = 200;      ///< degrees per second back to level once let go
    float stickDeadZone = 0.15f;  ///< 0..1 of the stick's travel that counts as centred
};

class TiltEmulator {
public:
    explicit TiltEmulator(TiltEmulatorSettings settings = {}) : settings_(settings) {}

    /// One frame of `dt` seconds. `stickX` is the stick's sideways position, -1 (left) to 1
    /// (right); outside the dead zone it sets the roll at once. Otherwise `keyDirection` (-1 the
    /// left key, 1 the right key, 0 neither or both) rolls towards that side, or back to level.
    void update(float dt, float stickX, int keyDirection);
    /// Degrees, positive rolled right.
    float roll() const { return roll_; }
    /// In g, as Input::setAcceleration takes it.
    Vec3 acceleration() const;
    void reset() { roll_ = 0; }

private:
    TiltEmulatorSettings settings_;
    float roll_ = 0;
};

}  // namespace kd
