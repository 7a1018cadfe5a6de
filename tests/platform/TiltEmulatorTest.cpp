// The stand-in accelerometer of machines without one: the stick sets the roll at once, keys roll
// it at a steady speed, and letting go eases it back to exactly level.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/TiltEmulator.h"

namespace kd {
namespace {

constexpr float kPi = 3.14159265358979f;

TEST(TiltEmulator, StickSetsTheRollPastItsDeadZone) {
    struct Case {
        const char* what;
        float stick;
        float roll;  // degrees
    } cases[] = {
        {"centred", 0, 0},
        {"inside the dead zone", 0.15f, 0},
        {"half way past the dead zone", 0.575f, 25},
        {"all the way right", 1, 50},
        {"all the way left", -1, -50},
        {"beyond the range is clamped", 3, 50},
        {"not a number reads as centred", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiltEmulator t;
        t.update(1.0f / 60, c.stick, 0);
        EXPECT_NEAR(t.roll(), c.roll, 1e-3);
    }
}

TEST(TiltEmulator, AccelerationIsThePullOfGravityOnARolledPhone) {
    TiltEmulator t;
    EXPECT_EQ(t.acceleration(), (Vec3{0, 0, -1})) << "level reads as a phone lying flat";
    t.update(0.016f, 1, 0);
    Vec3 a = t.acceleration();
    EXPECT_NEAR(a.x, std::sin(50 * kPi / 180), 1e-5) << "rolled right reads positive x";
    EXPECT_NEAR(a.y, 0, 1e-6);
    EXPECT_NEAR(a.z, -std::cos(50 * kPi / 180), 1e-5);
}

TEST(TiltEmulator, KeysRollSteadilyAndLettingGoEasesBackToLevel) {
    TiltEmulator t;  // 200 degrees per second each way, at most 50
    t.update(0.1f, 0, 1);
    EXPECT_NEAR(t.roll(), 20, 1e-4);
    t.update(0.5f, 0, 1);
    EXPECT_NEAR(t.roll(), 50, 1e-4) << "held long, it stops at the most";
    t.update(0.1f, 0, 0);
    EXPECT_NEAR(t.roll(), 30, 1e-4);
    t.update(1, 0, 0);
    EXPECT_EQ(t.roll(), 0) << "lands on level, no overshoot";
    t.update(0.1f, 0, -1);
    EXPECT_NEAR(t.roll(), -20, 1e-4);
    // Both keys (or a stick let go, then no key) ease back the same way.
    t.update(0.05f, 0, 0);
    EXPECT_NEAR(t.roll(), -10, 1e-4);
    t.update(-1, 0, 1);
    EXPECT_NEAR(t.roll(), -10, 1e-4) << "a negative frame time changes nothing";
}

TEST(TiltEmulator, StickOutsideItsDeadZoneWinsOverKeys) {
    TiltEmulator t;
    t.update(0.1f, -1, 1);
    EXPECT_NEAR(t.roll(), -50, 1e-4);
    // The stick let go: the key held goes on from where the stick left it.
    t.update(0.1f, 0, 1);
    EXPECT_NEAR(t.roll(), -30, 1e-4);
}

}  // namespace
}  // namespace kd
