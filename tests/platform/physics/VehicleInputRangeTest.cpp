// The vehicle's four inputs as controls and data hand them over: every physics step sees each one
// inside its range, whatever was written (tilt steers up to 1.4, a broken sensor gives NaN).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/platform/physics/VehicleRig.h"

namespace kd::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(VehicleInputRange, EachInputIsClampedAtEveryStep) {
    enum Input { Steer, Throttle, Brake, Handbrake };
    struct Row {
        Input input;
        float written;
        float read;  // after one step
    } rows[] = {
        // clang-format off
        {Steer, 1.4f, 1},      // tilt's overshoot to the right
        {Steer, -1.4f, -1},    // and to the left
        {Steer, 0.3f, 0.3f},   // in range: untouched
        {Steer, kNaN, 0},      // a broken sensor: released
        {Throttle, 2, 1},
        {Throttle, -3, -1},
        {Throttle, -0.5f, -0.5f},
        {Brake, -0.5f, 0},     // no negative braking
        {Brake, 1.5f, 1},
        {Brake, kNaN, 0},
        {Handbrake, 7, 1},
        {Handbrake, -1, 0},
        {Handbrake, 1, 1},
        // clang-format on
    };
    VehicleRig rig;
    rig.seconds(0.5f);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "input " << r.input << " written " << r.written);
        float* field[] = {&rig.vc->steerInput, &rig.vc->throttleInput, &rig.vc->brakeInput,
                          &rig.vc->handbrakeInput};
        rig.inputs(0, 0, 0, 0);
        *field[r.input] = r.written;
        rig.run(1);
        EXPECT_FLOAT_EQ(*field[r.input], r.read);
        for (float* f : field) EXPECT_FALSE(std::isnan(*f));
    }
}

TEST(VehicleInputRange, OverSteeringTurnsTheWheelsNoFurtherThanFullLock) {
    float angle[2];
    const float steer[2] = {1, 1.4f};
    for (int c = 0; c < 2; ++c) {
        VehicleRig rig;
        rig.seconds(1, [&](int) { rig.inputs(steer[c], 0, 0, 0); });
        angle[c] = rig.vc->steerAngle;
    }
    EXPECT_NEAR(angle[0], 35, 0.5f);
    EXPECT_FLOAT_EQ(angle[1], angle[0]);
}

TEST(VehicleInputRange, AStepWithoutABodyStillClamps) {
    // A car whose body is kinematic (a cut-scene, a replay) drives nothing, yet reads in range.
    VehicleRig rig;
    rig.rb->isKinematic = true;
    rig.inputs(-1.4f, 5, 2, kNaN);
    rig.run(1);
    EXPECT_FLOAT_EQ(rig.vc->steerInput, -1);
    EXPECT_FLOAT_EQ(rig.vc->throttleInput, 1);
    EXPECT_FLOAT_EQ(rig.vc->brakeInput, 1);
    EXPECT_FLOAT_EQ(rig.vc->handbrakeInput, 0);
}

}  // namespace
}  // namespace kd::test
