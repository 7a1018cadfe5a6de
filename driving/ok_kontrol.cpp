/*
 * Moves the shared wheel angle from the button flags, with left positive and right negative. Each
 * frame handles the left side and then the right, and on either side holding takes precedence over
 * returning.
 */
#include "driving/ok_kontrol.h"

#include "driving/steer.h"
#include "platform/core/GameTime.h"
#include "platform/scene/TypeRegistry.h"

bool ok_kontrol::sag_deger = false;
bool ok_kontrol::sol_deger = false;
bool ok_kontrol::sag_deger2 = false;
bool ok_kontrol::sol_deger2 = false;

void ok_kontrol::start() {
    // The return flags keep their values: a wheel let go in the last scene still comes back.
    sag_deger = false;
    sol_deger = false;
}

void ok_kontrol::update() { step(kd::Time::deltaTime()); }

void ok_kontrol::step(float dt) {
    float& a = steer::wheelAngle;
    const float turn = kTurnRate * dt;
    if (sol_deger) {
        a += turn;
        if (a > kFullLock) a = kFullLock;
    } else if (sol_deger2) {
        // With dt 0.02 a step is 12 degrees, so a wheel at 5 would reach -7; it is set to 0 and
        // the return ends.
        a -= turn;
        if (a < 0) {
            a = 0;
            sol_deger2 = false;
        }
    }
    if (sag_deger) {
        a -= turn;
        if (a < -kFullLock) a = -kFullLock;
    } else if (sag_deger2) {
        a += turn;
        if (a > 0) {
            a = 0;
            sag_deger2 = false;
        }
    }
}

KD_COMPONENT(ok_kontrol) {
    t.staticField("sag_deger", &ok_kontrol::sag_deger);
    t.staticField("sol_deger", &ok_kontrol::sol_deger);
    t.staticField("sag_deger2", &ok_kontrol::sag_deger2);
    t.staticField("sol_deger2", &ok_kontrol::sol_deger2);
}
