// The car in a small world: resting, holding on slopes, driving, braking, limits, drifting, the
// assists, resets, landings, triggers under the wheels and repeatability. Each case builds a
// fresh world (VehicleRig) and keeps its simulated time short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/scene/TypeRegistry.h"
#include "tests/platform/physics/VehicleRig.h"

namespace kd::test {
namespace {

// Drives a complete simulated car through a VehicleRig and checks what the body, the controller
// and the wheels report. The usual path is to let the car settle on its suspension, perhaps launch
// it at a given speed, then step the world with a callback that sets the inputs and records
// extremes. The callback gets the step index, so i * kStep is the time since that call began.
// Comparisons between settings build one rig per setting, so no state carries over. Expected
// values are mostly bands, since they come out of the whole simulation.
constexpr float kKmh = 1 / 3.6f;
// 1,200 kg shared evenly by four wheels, 2,943 N each.
constexpr float kWeightPerWheel = 1200 * 9.81f / 4;

// Measured about the car's own up axis, in rad/s, so the result stays the turning rate on a slope
// or with the body leaning.
float yawRate(VehicleRig& rig) { return Vec3::dot(rig.rb->angularVelocity(), rig.car->transform().up()); }
float lateralSpeed(VehicleRig& rig) { return Vec3::dot(rig.rb->velocity(), rig.car->transform().right()); }
// Degrees, 0 along +z and 90 along +x. The value wraps at ±180, so differences between headings
// have to go through deltaAngle.
float heading(VehicleRig& rig) {
    Vec3 f = rig.car->transform().forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

TEST(VehicleRest, SettlesAtTargetRideHeightForEverySuspensionDistance) {
    for (float travel : {0.05f, 0.15f, 0.25f}) {
        SCOPED_TRACE(travel);
        VehicleRig rig({.suspension = travel});
        rig.seconds(3);
        for (int i = 0; i < 4; ++i) {
            WheelCollider& w = rig.wheel(i);
            EXPECT_TRUE(w.grounded) << i;
            // At rest the spring holds the wheel at its target, clear of the bump stop.
            EXPECT_NEAR(w.compression, 0.5f * travel, 0.1f * travel + 0.003f) << i;
            // At least 5 mm of travel must remain, which matters most for the shortest suspension,
            // where the target is only 25 mm.
            EXPECT_LT(w.compression, travel - 0.005f) << i;
            // The margin of 150 N, about 5 %, allows for front and rear wheels not carrying
            // exactly the same load.
            EXPECT_NEAR(w.suspensionForce, kWeightPerWheel, 150) << i;
            // Parked wheels neither turn nor report slip.
            EXPECT_LT(std::fabs(w.angularVelocity), 0.05f) << i;
            EXPECT_LT(w.combinedSlip, 0.05f) << i;
        }
        EXPECT_NEAR(rig.position().y, saloonRestHeight(travel), 0.01f);
        EXPECT_LT(std::fabs(rig.vc->forwardSpeed), 0.01f);
    }
}

// The spring aims for half travel, so 0.1 m more travel lifts the body by 0.05 m. The distance is
// written straight to the wheels, which must pick it up without being rebuilt.
TEST(VehicleRest, SuspensionDistanceChangesAtRunTime) {
    VehicleRig rig;
    rig.seconds(2);
    float low = rig.position().y;
    for (int i = 0; i < 4; ++i) rig.wheel(i).suspensionDistance = 0.25f;
    rig.seconds(3);
    EXPECT_NEAR(rig.position().y - low, 0.5f * (0.25f - 0.15f), 0.01f);
}

TEST(VehicleHold, ParkedCarDoesNotCreepOnSlopes) {
    // 5.71° is a 10 % gradient.
    for (float slope : {0.0f, 5.71f, 10.0f})
        for (bool handbrake : {false, true}) {
            SCOPED_TRACE(std::to_string(slope) + (handbrake ? " handbrake" : " brake"));
            VehicleRig rig({.slopeDeg = slope});
            // Only one of the two brakes is applied, so each has to hold the car alone.
            auto hold = [&](int) { rig.inputs(0, 0, handbrake ? 0.0f : 1.0f, handbrake ? 1.0f : 0.0f); };
            // The brake is already on while the suspension settles; otherwise the car would roll
            // off before the start position is taken.
            rig.seconds(3, hold);
            Vec3 start = rig.position();
            float fastest = 0;
            // The top speed over all steps catches a car that rocks back and forth, which the
            // distance between start and end would miss.
            rig.seconds(10, [&](int i) {
                hold(i);
                fastest = std::max(fastest, rig.rb->velocity().length());
            });
            EXPECT_LT(Vec3::distance(start, rig.position()), 0.005f);
            EXPECT_LT(fastest, 0.01f);
            EXPECT_LT(std::fabs(rig.vc->forwardSpeed), 0.01f);
        }
}

TEST(VehicleDrive, FullThrottleAcceleratesLikeTheSaloon) {
    VehicleRig rig;
    rig.seconds(1);
    // -1 means 100 km/h was not reached yet. If it never is, the lower bound below fails.
    float at5 = 0, to100 = -1;
    int steps = 0;
    rig.seconds(14, [&](int i) {
        // The arguments are steering, throttle, brake and handbrake, in that order.
        rig.inputs(0, 1, 0, 0);
        // Step 250 is five seconds in.
        if (i == 250) at5 = rig.vc->forwardSpeed;
        if (to100 < 0 && rig.vc->forwardSpeed >= 100 * kKmh) to100 = i * kStep;
        ++steps;
    });
    EXPECT_GT(at5, 17);
    EXPECT_LT(at5, 24);
    EXPECT_GT(to100, 7.5f);
    EXPECT_LT(to100, 11);
    // Straight ahead means straight ahead.
    EXPECT_LT(std::fabs(rig.position().x), 0.2f);
    EXPECT_GT(rig.vc->engineRpm, 2000);
    EXPECT_GT(rig.vc->gear, 1);
}

TEST(VehicleBrake, StopsFrom50KmhWithinBandAndStaysStopped) {
    VehicleRig rig;
    rig.seconds(1);
    rig.launch(50 * kKmh);
    Vec3 start = rig.position();
    int slowSteps = 0, steps = 0;
    // Ten slow steps in a row count as stopped. One faster step starts the count again, so a brief
    // pass through zero is not enough, and 300 steps end the loop if the car never stops.
    while (slowSteps < 10 && steps < 300) {
        rig.run(1, [&](int) { rig.inputs(0, 0, 1, 0); });
        slowSteps = std::fabs(rig.vc->forwardSpeed) < 0.1f ? slowSteps + 1 : 0;
        ++steps;
    }
    // Tells a real stop from a loop that ran out of steps, before the distance is judged.
    ASSERT_EQ(slowSteps, 10);
    float distance = Vec3::distance(start, rig.position());
    // From 13.9 m/s, 9 m and 17 m mean average decelerations of about 10.7 and 5.7 m/s².
    EXPECT_GT(distance, 9);
    EXPECT_LT(distance, 17);
    float fastest = 0;
    rig.seconds(1, [&](int) {
        rig.inputs(0, 0, 1, 0);
        fastest = std::max(fastest, std::fabs(rig.vc->forwardSpeed));
    });
    EXPECT_LT(fastest, 0.1f);
}

TEST(VehicleLimits, ReverseStopsAtItsLimit) {
    VehicleRig rig;
    rig.seconds(1);
    float fastest = 0;
    rig.seconds(6, [&](int) {
        rig.inputs(0, -1, 0, 0);
        // Reverse speeds are negative, so the minimum is the fastest.
        fastest = std::min(fastest, rig.vc->forwardSpeed);
    });
    // The controller's limits are in km/h and its speeds in m/s.
    const float limit = rig.vc->maxReverseSpeed * kKmh;
    EXPECT_GT(fastest, -limit - 0.15f);
    EXPECT_LT(rig.vc->forwardSpeed, -limit + 1.0f);
    EXPECT_EQ(rig.vc->gear, -1);
}

TEST(VehicleLimits, ForwardLimitHoldsAndFollowsRunTimeChanges) {
    VehicleRig rig;
    rig.seconds(1);
    rig.vc->maxForwardSpeed = 40;
    float fastest = 0;
    auto drive = [&](int) {
        rig.inputs(0, 1, 0, 0);
        fastest = std::max(fastest, rig.vc->forwardSpeed);
    };
    rig.seconds(6, drive);
    EXPECT_LT(fastest, 40 * kKmh + 0.15f);
    // Drive fades out over the last 1 m/s below the limit, so the car balances against drag a
    // little under it.
    EXPECT_GT(rig.vc->forwardSpeed, 40 * kKmh - 1.2f);
    // Raised only after the 40 km/h checks, because the recorded top speed carries on into the
    // second phase.
    rig.vc->maxForwardSpeed = 70;  // as an up-shift does
    rig.seconds(4, drive);
    EXPECT_GT(rig.vc->forwardSpeed, 50 * kKmh);
    EXPECT_LT(fastest, 70 * kKmh + 0.15f);
}

TEST(VehicleLimits, ZeroForwardLimitAllowsNoForwardDrive) {
    VehicleRig rig;
    rig.seconds(1);
    rig.vc->maxForwardSpeed = 0;  // neutral
    rig.seconds(2, [&](int) { rig.inputs(0, 1, 0, 0); });
    EXPECT_LT(std::fabs(rig.vc->forwardSpeed), 0.05f);
}

// Both cars reach the old limit, have it lowered to 30 km/h and keep full throttle. The only
// difference is the call to enforceSpeedLimits(), so the extra speed lost is its effect.
TEST(VehicleLimits, EnforcingLimitsPullsDownToALoweredLimit) {
    auto dropAfterLowering = [](bool reset) {
        VehicleRig rig;
        rig.seconds(1);
        rig.vc->maxForwardSpeed = 70;
        rig.seconds(8, [&](int) { rig.inputs(0, 1, 0, 0); });
        float before = rig.vc->forwardSpeed;
        rig.vc->maxForwardSpeed = 30;
        if (reset) rig.vc->enforceSpeedLimits();
        rig.seconds(1, [&](int) { rig.inputs(0, 1, 0, 0); });
        return before - rig.vc->forwardSpeed;
    };
    float coast = dropAfterLowering(false), pulled = dropAfterLowering(true);
    EXPECT_GT(coast, 0.05f);           // coasting down: drive cut, rolling resistance and air
    EXPECT_GT(pulled, coast + 1.5f);   // engine braking on top
}

TEST(VehicleLimits, RollingResistanceSlowsACoastingCar) {
    // Speed lost in exactly one second, which is numerically the mean deceleration in m/s².
    auto coastLoss = [](float crr) {
        VehicleRig rig;
        rig.seconds(1);
        rig.launch(15);
        rig.vc->rollingResistance = crr;
        rig.seconds(1);
        return 15 - rig.vc->forwardSpeed;
    };
    // Subtracting two runs cancels what they share, such as air drag, and leaves 0.2·9.81 = 1.96
    // m/s² from the added resistance.
    float normal = coastLoss(0.02f), pulse = coastLoss(0.22f);
    // 0.2 more of the weight as drag is about 2 m/s² more deceleration.
    EXPECT_NEAR(pulse - normal, 0.2f * 9.81f, 0.5f);
}

TEST(VehicleHandling, HandbrakeTurnSlidesTheRearAndRecovers) {
    VehicleRig rig;
    rig.seconds(1);
    rig.launch(20);
    float rearSlip = 0, frontSlipDuringSlide = 0;
    rig.seconds(0.6f, [&](int) {
        rig.inputs(0.6f, 0, 0, 1);
        // Wheels 2 and 3 are the rear pair, the ones the handbrake is meant to break loose.
        rearSlip = std::max({rearSlip, rig.wheel(2).combinedSlip, rig.wheel(3).combinedSlip});
        frontSlipDuringSlide = std::max(frontSlipDuringSlide, rig.wheel(0).combinedSlip);
    });
    EXPECT_GT(rearSlip, 5);  // well past a skid's squeal
    float headingBefore = heading(rig);
    // All inputs are released, so the car has to straighten out by itself.
    rig.seconds(4, [&](int) { rig.inputs(0, 0, 0, 0); });
    EXPECT_GT(std::fabs(math::deltaAngle(0, headingBefore)), 5);  // it did turn
    EXPECT_LT(std::fabs(yawRate(rig)), 0.2f);
    EXPECT_LT(std::fabs(lateralSpeed(rig)), 0.5f);
    // An up component of 0.95 is a tilt of about 18°.
    EXPECT_GT(rig.car->transform().up().y, 0.95f);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.wheel(i).grounded) << i;
}

TEST(VehicleAssists, TractionControlKeepsTheDrivenWheelsNearPeakSlip) {
    auto spin = [](bool tcs, float& speed) {
        // Snow has little grip, so full throttle can spin the driven wheels.
        VehicleRig rig({.surface = "snow"});
        rig.vc->tractionControl = tcs;
        rig.seconds(1);
        float worst = 0;
        rig.seconds(2, [&](int) {
            rig.inputs(0, 1, 0, 0);
            worst = std::max(worst, rig.wheel(2).longitudinalSlip);
        });
        speed = rig.vc->forwardSpeed;
        return worst;
    };
    float vOn = 0, vOff = 0;
    float on = spin(true, vOn), off = spin(false, vOff);
    EXPECT_LT(on, 0.3f);
    // A ratio between the runs proves the assist does the work: a car that could not spin its
    // wheels at all would pass the first check.
    EXPECT_GT(off, 2 * on);
    EXPECT_GE(vOn, vOff - 0.2f);  // and it is no slower for it
}

TEST(VehicleAssists, AntiLockKeepsWheelsTurningAndTheCarSteerable) {
    auto brakeAndSteer = [](bool abs, float& turned) {
        VehicleRig rig;
        rig.vc->brakeAssist = abs;
        rig.seconds(1);
        rig.launch(20);
        int lockedSteps = 0, steps = 0;
        float start = heading(rig);
        rig.seconds(1.2f, [&](int) {
            rig.inputs(0.5f, 0, 1, 0);
            // The last metres before the stop are left out, so that wheels coming to rest there do
            // not count as locked.
            if (rig.vc->speed > 3) {
                ++steps;
                // A slip ratio of -1 is a locked wheel. Below -0.5 the tread moves at less than
                // half the road speed.
                if (rig.wheel(0).longitudinalSlip < -0.5f) ++lockedSteps;
            }
        });
        turned = std::fabs(math::deltaAngle(start, heading(rig)));
        return steps > 0 ? float(lockedSteps) / steps : 0.0f;
    };
    float turnedOn = 0, turnedOff = 0;
    float lockedOn = brakeAndSteer(true, turnedOn), lockedOff = brakeAndSteer(false, turnedOff);
    EXPECT_LT(lockedOn, 0.2f);
    EXPECT_GT(lockedOff, 0.5f);
    // A locked front tyre pushes against its direction of slide whichever way it points, so the
    // car without the assist ploughs on and turns less.
    EXPECT_GT(turnedOn, turnedOff + 2);
}

TEST(VehicleAssists, SteeringLimitAndAssistTameFullLockAtSpeed) {
    struct Case {
        const char* what;
        bool limit, assist;
    } cases[] = {{"neither", false, false}, {"limit", true, false}, {"assist", false, true}};
    float angle[3] = {}, frontSlip[3] = {};
    for (int c = 0; c < 3; ++c) {
        VehicleRig rig;
        rig.vc->steeringLimit = cases[c].limit;
        rig.vc->steeringAssist = cases[c].assist;
        rig.seconds(1);
        rig.launch(22);
        rig.seconds(0.8f, [&](int) {
            // A little throttle keeps the car from losing much speed during the turn, as the
            // expected angles depend on it.
            rig.inputs(1, 0.3f, 0, 0);
            frontSlip[c] = std::max(frontSlip[c], std::fabs(rig.wheel(0).lateralSlip));
        });
        angle[c] = rig.vc->steerAngle;
    }
    EXPECT_NEAR(angle[0], 35, 0.5f);
    // The limit scales the lock by 15/(15 + speed), about 14.2° at 22 m/s. As the car slows the
    // angle grows, hence the wide tolerance.
    EXPECT_NEAR(angle[1], 35 * 15 / (15 + 22.0f), 3);  // speed has dropped a little
    EXPECT_LT(angle[2], 25);
    // Full lock at speed scrubs the front tyres far past their best slip angle; both aids don't.
    EXPECT_GT(frontSlip[0], 20);
    EXPECT_LT(frontSlip[1], frontSlip[0] - 8);
    EXPECT_LT(frontSlip[2], frontSlip[0] - 8);
}

TEST(VehicleReset, UprightResetKeepsHeadingLiftsAndStops) {
    for (float roll : {90.0f, 180.0f}) {
        SCOPED_TRACE(roll);
        VehicleRig rig;
        rig.rb->setPose({3, 1.5f, 4}, Quat::euler(0, 30, roll));
        rig.seconds(2);
        // Taken after the car has come down and tumbled for two seconds, because the reset works
        // from where it lies then, not from the pose set above.
        Vec3 before = rig.position();
        rig.vc->resetVehicle();
        // Read without a step in between: the reset moves the body at once and lifts it by 1.6 m.
        EXPECT_NEAR(rig.position().y, before.y + 1.6f, 1e-3f);
        EXPECT_NEAR(rig.position().x, before.x, 1e-3f);
        EXPECT_NEAR(heading(rig), 30, 0.5f);
        EXPECT_GT(rig.car->transform().up().y, 0.999f);
        // Exactly zero, since any leftover spin would tip the car again during the drop.
        EXPECT_EQ(rig.rb->velocity(), Vec3{});
        EXPECT_EQ(rig.rb->angularVelocity(), Vec3{});
        rig.seconds(3);
        EXPECT_NEAR(heading(rig), 30, 1);
        EXPECT_GT(rig.car->transform().up().y, 0.99f);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.wheel(i).grounded) << i;
    }
}

TEST(VehicleLanding, DropsNeverBottomOutTheBody) {
    for (float drop : {0.3f, 1.0f, 2.0f}) {
        SCOPED_TRACE(drop);
        VehicleRig rig({.dropHeight = drop});
        float lowest = 1e9f;
        // The lowest point comes in the middle of the landing, when the springs are pressed
        // furthest, so every step is looked at and not just the final pose.
        rig.seconds(3, [&](int) { lowest = std::min(lowest, rig.lowestBodyPoint()); });
        EXPECT_GT(lowest, 0.05f);
        // The springs must also have calmed down to the normal ride height within the three
        // seconds.
        EXPECT_NEAR(rig.position().y, saloonRestHeight(0.15f), 0.01f);
    }
}

// A wheel that took the trigger for road would ride on top of it, lifting the car by the slab's
// thickness.
TEST(VehicleGround, ThinTriggerOnTheRoadLeavesRideHeightAlone) {
    VehicleRig plain, slab({.thinTrigger = true});
    plain.seconds(2);
    slab.seconds(2);
    EXPECT_NEAR(slab.position().y, plain.position().y, 0.001f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(slab.wheel(i).compression, plain.wheel(i).compression, 0.001f) << i;
}

// A parked car falls asleep. Ground moved by code under it (a lift) or switched off must still
// carry it or let it fall, not leave it hanging where it fell asleep.
TEST(VehicleGround, ParkedCarFollowsGroundMovedOrSwitchedOffUnderIt) {
    struct Case {
        const char* what;
        float groundY;  // where the ground's top goes; NAN: switched off
        float drop;     // m the car has gone down a second later (at least, when switched off)
    } cases[] = {{"lowered", -0.3f, 0.3f}, {"raised", 0.06f, -0.06f}, {"switched off", NAN, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleRig rig;
        rig.seconds(5);
        // The case depends on a sleeping body. A car still awake would follow the ground anyway
        // and prove nothing.
        ASSERT_TRUE(rig.rb->isSleeping());
        const float rest = rig.position().y;
        GameObject* ground = rig.car->scene()->find("Ground");
        ASSERT_NE(ground, nullptr);
        // NAN compares unequal to everything, itself included, so it can only be recognised with
        // isnan.
        if (std::isnan(c.groundY)) {
            ground->setActive(false);
            rig.seconds(1);
            // Free fall covers about 4.9 m in a second, so 3 m shows the car was let go early in
            // that time.
            EXPECT_GT(rest - rig.position().y, c.drop);
        } else {
            // The position is the centre of the ground box, half a metre below its top: a top at
            // -0.3 needs the centre at -0.8.
            ground->transform().setPosition({0, c.groundY - 0.5f, 0});
            rig.seconds(2);
            EXPECT_NEAR(rest - rig.position().y, c.drop, 0.01f);
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.wheel(i).grounded) << i;
        }
    }
}

TEST(VehicleGround, WheelsReportTheSurfaceUnderThem) {
    VehicleRig rig({.surface = "grass"});
    rig.seconds(1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.wheel(i).surface, "grass") << i;
        EXPECT_TRUE(rig.wheel(i).offRoad) << i;
    }
    rig.rb->setPose({0, 5, 0}, {});
    // Two steps are far too short to fall from 5 m, so the wheels are certainly in the air.
    rig.run(2);
    EXPECT_FALSE(rig.wheel(0).grounded);
    // The last surface must be cleared on leaving the ground, or an airborne wheel would still
    // count as being on grass.
    EXPECT_EQ(rig.wheel(0).surface, "");
    EXPECT_FALSE(rig.wheel(0).offRoad);
}

TEST(VehicleWheels, VisualsFollowTravelSteeringAndSpin) {
    VehicleRig rig;
    // Full lock on a standing car, so that the mesh turns by steering alone and its forward
    // direction gives the steering angle.
    rig.seconds(2, [&](int) { rig.inputs(1, 0, 0, 0); });
    WheelCollider& fl = rig.wheel(0);
    GameObject* mesh = fl.visualObject();
    ASSERT_NE(mesh, nullptr);
    // The mesh hangs below its mount by the travel not used up. With 0.15 m of travel, half
    // compressed, that is 0.075 m.
    EXPECT_NEAR(mesh->transform().localPosition().y, -(fl.suspensionDistance - fl.compression), 1e-3f);
    Vec3 meshFwd = mesh->transform().localRotation() * Vec3::forward();
    EXPECT_NEAR(std::atan2(meshFwd.x, meshFwd.z) * kRad2Deg, rig.vc->maxSteerAngle, 0.5f);
    // A rear wheel does not steer, so any change in its rotation after the launch is spin.
    Quat restRot = rig.wheel(2).visualObject()->transform().localRotation();
    rig.launch(5);
    rig.run(3);
    EXPECT_GT(Quat::angle(restRot, rig.wheel(2).visualObject()->transform().localRotation()), 10);
    // A tilted wheel object reads as camber.
    rig.wheel(1).transform().setLocalEulerAngles({0, 0, 3});
    EXPECT_NEAR(rig.wheel(1).camber(), 3, 1e-3f);
}

TEST(VehicleDeterminism, SameInputsGiveTheSameCarBitForBit) {
    auto run = [](Vec3& moved) {
        VehicleRig rig;
        Vec3 start = rig.position();
        rig.seconds(4, [&](int i) {
            float t = i * kStep;
            // Straight driving first, steering after two seconds and the handbrake after three, so
            // the compared run includes a slide as well.
            rig.inputs(t > 2 ? 0.6f : 0, 1, 0, t > 3 ? 1.0f : 0);
        });
        moved = rig.position() - start;
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](float f) {
            uint32_t b;
            // Copies the raw bits, so even a difference in the last digit or in the sign of zero
            // changes the hash.
            std::memcpy(&b, &f, 4);
            // Each value is mixed into the result of those before it, so both runs have to feed
            // them in the same order.
            h = (h ^ b) * 1099511628211ull;
        };
        Pose p = rig.rb->currentPose();
        for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z,
                        p.rotation.w, rig.rb->velocity().x, rig.rb->velocity().z})
            mix(f);
        // The wheels' spin is state of its own that the body's pose and velocity might not reveal
        // yet.
        for (int w = 0; w < 4; ++w) mix(rig.wheel(w).angularVelocity);
        return h;
    };
    Vec3 a, b;
    uint64_t first = run(a), second = run(b);
    EXPECT_EQ(first, second);
    EXPECT_GT(a.length(), 10);  // the run went somewhere worth comparing
}

TEST(VehicleRegistration, ScriptsReachEveryInputLimitAndReadOut) {
    const ComponentType* t = TypeRegistry::instance().find("VehicleController");
    ASSERT_NE(t, nullptr);
    // These names are looked up as strings at run time, so renaming one in the registration would
    // still compile and fail only here.
    for (const char* f : {"forwardSpeed", "steerInput", "throttleInput", "brakeInput", "handbrakeInput", "steerAngle",
                          "maxSteerAngle", "maxForwardSpeed", "maxReverseSpeed", "rollingResistance",
                          "tractionControl", "brakeAssist", "steeringLimit", "steeringAssist", "resetLimiter", "settings",
                          "wheels"})
        EXPECT_NE(t->findField(f), nullptr) << f;
    for (const char* h : {"enforceSpeedLimits", "ResetVehicle", "ResetCar"})
        EXPECT_NE(t->findHandler(h), nullptr) << h;
    const ComponentType* w = TypeRegistry::instance().find("WheelCollider");
    // Stops the test before the null pointer would be used in the loop.
    ASSERT_NE(w, nullptr);
    for (const char* f : {"radius", "suspensionDistance", "spring", "damper", "angularVelocity", "combinedSlip",
                          "grounded", "surface"})
        EXPECT_NE(w->findField(f), nullptr) << f;
}

}  // namespace
}  // namespace kd::test
