/*
 * Drives the rig at full throttle for 300 steps (6 s) after a one-second settle and prints speed,
 * sideways drift, yaw and the slip of wheels 2 and 3 every tenth step; setting SNOW in the
 * environment swaps the surface.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "tests/platform/physics/VehicleRig.h"
namespace kd::test {
TEST(VehicleDebug, Print) {
    VehicleRig rig(getenv("SNOW") ? VehicleRigOptions{.surface = "snow"} : VehicleRigOptions{});
    rig.seconds(1);
    for (int s = 0; s < 300; ++s) {
        rig.run(1, [&](int){ rig.inputs(0, 1, 0, 0); });
        if (s % 10 == 0) fprintf(stderr, "%d v=%.2f x=%.3f yaw=%.3f k2=%.3f k3=%.3f om2=%.1f om3=%.1f slip2=%.2f lat2=%.1f fz2=%.0f\n", s, rig.vc->forwardSpeed, rig.position().x, rig.rb->angularVelocity().y, rig.wheel(2).longitudinalSlip, rig.wheel(3).longitudinalSlip, rig.wheel(2).angularVelocity, rig.wheel(3).angularVelocity, rig.wheel(2).combinedSlip, rig.wheel(2).lateralSlip, rig.wheel(2).suspensionForce);
    }
}
}
