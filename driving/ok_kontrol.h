#pragma once
// The left and right steering buttons (the third steering scheme): while a button is held the
// shared wheel turns its way at 600 degrees a second up to full lock; once it is let go the wheel
// runs back at the same rate and stops exactly at the centre. `button_ic` writes the flags.

#include "platform/scene/Component.h"

class ok_kontrol : public kd::Component {
public:
    static constexpr float kTurnRate = 600;  ///< degrees per second of the shared wheel
    static constexpr float kFullLock = 500;  ///< degrees

    // ---- per side: held, and let go while the wheel comes back; kept across scene loads ----
    static bool sag_deger;   ///< right button held
    static bool sol_deger;   ///< left button held
    static bool sag_deger2;  ///< right button let go, wheel returning
    static bool sol_deger2;  ///< left button let go, wheel returning

    void start() override;
    void update() override;

    /// One frame of `dt` seconds of the rule above on `steer::wheelAngle`: the left side first,
    /// then the right.
    static void step(float dt);
};
