// The sandboxes' chase view: it settles behind and above the car and swings the short way round,
// eases the same at any frame rate, and stays out of walls, barriers and banks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/PhysicsWorld.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "sandbox/ChaseCamera.h"
#include "tests/platform/EngineFixture.h"

namespace {

TEST(ChaseCameraMath, ApproachesTheShortWayAndNeverOvershoots) {
    struct Row {
        float from, to, rate, dt, expected;
    } rows[] = {
        {350, 10, 1, 0.5f, 0},     // across north: 20 degrees the short way, half of it
        {10, 350, 1, 0.5f, 0},     // and back
        {0, 90, 10, 1, 90},        // rate x dt beyond 1 lands on the target, not past it
        {90, 90, 3, 0.1f, 90},     // already there
        {0, 180, 1, 0.25f, 45},    // exactly opposite: either way, but a quarter of it
        {0, 90, 0, 1, 0},          // no damping rate: no movement
    };
    for (const Row& r : rows)
        EXPECT_NEAR(ChaseCamera::approachAngle(r.from, r.to, r.rate, r.dt), r.expected, 1e-3f)
            << r.from << " -> " << r.to;
}

class ChaseCameraScene : public kd::test::EngineFixture {};

TEST_F(ChaseCameraScene, SettlesBehindAndAboveTheTargetLookingAtIt) {
    loadScene("chase", R"({"objects": [
        {"name": "Car", "position": [10, 0, 5], "euler": [0, 90, 0]},
        {"name": "Cam", "components": [{"type": "ChaseCamera", "target": "Car", "distance": 6,
                                        "height": 2, "lookHeight": 0}]}]})");
    step(600);  // ten seconds: long settled
    kd::Vec3 p = at("Cam")->transform().position();
    // The car faces +X, so behind it is -X.
    EXPECT_NEAR(p.x, 4, 0.05f);
    EXPECT_NEAR(p.y, 2, 0.05f);
    EXPECT_NEAR(p.z, 5, 0.05f);
    kd::Vec3 f = at("Cam")->transform().forward();
    kd::Vec3 toCar = (kd::Vec3{10, 0, 5} - p).normalized();
    EXPECT_GT(kd::Vec3::dot(f, toCar), 0.999f);
}

TEST_F(ChaseCameraScene, WithoutATargetItStaysWhereItIs) {
    loadScene("chase", R"({"objects": [
        {"name": "Cam", "position": [1, 2, 3], "components": [{"type": "ChaseCamera"}]}]})");
    step(10);
    EXPECT_EQ(at("Cam")->transform().position(), (kd::Vec3{1, 2, 3}));
}

TEST(ChaseCameraMath, DampingIsExponentialInTime) {
    struct Row {
        float rate, dt, expected;
    } rows[] = {
        {3, 1, 1 - std::exp(-3.0f)},  // one second at 3/s
        {2, 0.5f, 1 - std::exp(-1.0f)},
        {100, 1, 1},                  // a stiff rate closes the gap, never more
        {0, 1, 0},                    // no rate: no movement
        {3, 0, 0},                    // no time: no movement
        {-1, 1, 0},                   // a negative rate from bad data does not push away
    };
    for (const Row& r : rows)
        EXPECT_NEAR(ChaseCamera::damping(r.rate, r.dt), r.expected, 1e-6f) << r.rate << " " << r.dt;
    // Two half steps close as much as one whole step: what makes it frame-rate independent.
    const float half = ChaseCamera::damping(2, 0.25f);
    EXPECT_NEAR(1 - (1 - half) * (1 - half), ChaseCamera::damping(2, 0.5f), 1e-6f);
    // Angles ease the short way round: 350 to 10 passes through 0.
    EXPECT_NEAR(ChaseCamera::dampAngle(350, 10, 1, 1), kd::math::wrapDegrees(350 + 20 * (1 - std::exp(-1.0f))),
                1e-3f);
}

// The car turns to face +X and rises 2 m at once; one second later the view has swung and risen
// by the same share at every frame rate, the share exponential easing gives.
TEST_F(ChaseCameraScene, EasesTheSameAtEveryFrameRate) {
    const double rates[] = {20, 30, 60, 144};
    for (double fps : rates) {
        SCOPED_TRACE(fps);
        loadScene("chase", R"({"objects": [
            {"name": "Car", "position": [0, 0, 0]},
            {"name": "Cam", "components": [{"type": "ChaseCamera", "target": "Car", "distance": 6,
                                            "height": 2, "lookHeight": 0, "headingDamping": 3,
                                            "heightDamping": 2, "probeRadius": 0}]}]})");
        step(1, 1 / fps);
        at("Car")->transform().setEulerAngles({0, 90, 0});
        at("Car")->transform().setPosition({0, 2, 0});
        step(static_cast<int>(fps), 1 / fps);
        const float heading = 90 * (1 - std::exp(-3.0f)) * kd::kDeg2Rad;
        const float y = 2 + 2 - 2 * std::exp(-2.0f);
        const kd::Vec3 p = at("Cam")->transform().position();
        EXPECT_NEAR(p.x, -6 * std::sin(heading), 0.01f);
        EXPECT_NEAR(p.z, -6 * std::cos(heading), 0.01f);
        EXPECT_NEAR(p.y, y, 0.01f);
    }
}

// A car at the origin facing +Z with a collider of its own; the view wants to be 6.5 m behind
// and 2.4 m above it, looking at a point 0.8 m up. Each row puts one thing near that line.
TEST_F(ChaseCameraScene, NeverSitsInsideWhatStandsBehindTheCar) {
    struct Row {
        const char* what;
        std::string object;  // scene data of the obstacle, or empty
        bool pulledIn;
        float maxReach;      // m from the look point when pulled in
    } rows[] = {
        {"open ground", "", false, 0},
        {"a wall across the road 4 m behind",
         R"({"name": "Wall", "position": [0, 1.5, -4], "components": [{"type": "BoxCollider", "size": [20, 3, 0.5]}]})",
         true, 4.2f},
        {"a barrier 2 m high 3 m behind",
         R"({"name": "Barrier", "position": [0, 1, -3], "components": [{"type": "BoxCollider", "size": [6, 2, 0.4]}]})",
         true, 3.3f},
        {"a bank rising steeply behind the car",
         R"({"name": "Bank", "position": [0, 0, -6], "euler": [0, 180, 0], "components": [{"type": "MeshCollider", "primitive": "ramp", "primitiveSize": [8, 4, 6]}]})",
         true, 6.0f},
        {"a camera blocker, which nothing else collides with",
         R"({"name": "Blocker", "layer": 11, "position": [0, 1.5, -4], "components": [{"type": "BoxCollider", "size": [20, 3, 0.5]}]})",
         true, 4.2f},
        {"a trigger volume",
         R"({"name": "Gate", "layer": 10, "position": [0, 1.5, -4], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [20, 3, 0.5]}]})",
         false, 0},
        {"a prop on the layer casts skip",
         R"({"name": "Flag", "layer": 2, "position": [0, 1.5, -4], "components": [{"type": "BoxCollider", "size": [20, 3, 0.5]}]})",
         false, 0},
        {"another car",
         R"({"name": "Other", "layer": 9, "position": [0, 1.5, -4], "components": [{"type": "BoxCollider", "size": [2, 3, 0.5]}]})",
         false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string objects = R"(
            {"name": "Ground", "components": [{"type": "BoxCollider", "size": [100, 1, 100], "center": [0, -0.5, 0]}]},
            {"name": "Car", "layer": 8, "components": [{"type": "BoxCollider", "size": [1.8, 1.4, 4.2], "center": [0, 0.7, 0]}]},
            {"name": "Cam", "components": [{"type": "ChaseCamera", "target": "Car"}]})";
        if (!r.object.empty()) objects += ",\n" + r.object;
        loadScene("chase", R"({"objects": [)" + objects + "]}");
        step(120);
        auto* cam = comp<ChaseCamera>("Cam");
        ASSERT_NE(cam, nullptr);
        const kd::Vec3 look{0, 0.8f, 0};
        const kd::Vec3 wanted{0, 2.4f, -6.5f};
        const kd::Vec3 eye = at("Cam")->transform().position();
        const float full = kd::Vec3::distance(look, wanted);
        // Always on the line from the look point to the wanted place, looking at the car.
        EXPECT_NEAR(kd::Vec3::distance(look, eye) + kd::Vec3::distance(eye, wanted), full, 1e-3f);
        EXPECT_GT(kd::Vec3::dot(at("Cam")->transform().forward(), (look - eye).normalized()), 0.999f);
        if (r.pulledIn) {
            EXPECT_LT(cam->currentReach(), r.maxReach);
            EXPECT_GT(cam->currentReach(), 0.5f);
        } else {
            EXPECT_NEAR(cam->currentReach(), full, 1e-3f);
        }
        // Nothing solid between the car and the eye, nor within the probe's radius past it.
        const kd::RaycastHit hit = kd::Physics::rayCast(look, eye + (eye - look).normalized() * 0.25f,
                                                        kd::LayerMask::allExcept(8) & ~kd::LayerMask::bit(2) & ~kd::LayerMask::bit(9),
                                                        at("Car"));
        EXPECT_FALSE(hit.hit) << (hit.object ? hit.object->name() : "");
    }
}

// A wall slides in behind: the view is in front of it on that very frame; the wall goes: the view
// backs out over time, not in one jump.
TEST_F(ChaseCameraScene, PullsInAtOnceAndBacksOutGently) {
    loadScene("chase", R"({"objects": [
        {"name": "Car", "components": [{"type": "BoxCollider", "size": [1.8, 1.4, 4.2], "center": [0, 0.7, 0]}]},
        {"name": "Wall", "position": [0, 1.5, -40], "components": [{"type": "BoxCollider", "size": [20, 3, 0.5]}]},
        {"name": "Cam", "components": [{"type": "ChaseCamera", "target": "Car", "distanceDamping": 2}]}]})");
    step(30);
    auto* cam = comp<ChaseCamera>("Cam");
    ASSERT_NE(cam, nullptr);
    const float full = cam->currentReach();
    EXPECT_NEAR(full, kd::Vec3::distance({0, 0.8f, 0}, {0, 2.4f, -6.5f}), 1e-3f);
    at("Wall")->transform().setPosition({0, 1.5f, -3});
    step(2);  // a physics step reads the moved wall back into the world
    const float in = cam->currentReach();
    EXPECT_LT(in, 3.2f);
    at("Wall")->transform().setPosition({0, 1.5f, -40});
    step(2);
    const float early = cam->currentReach();
    EXPECT_GT(early, in);
    EXPECT_LT(early, in + (full - in) * 0.2f);
    step(300);
    EXPECT_NEAR(cam->currentReach(), full, 1e-2f);
}

}  // namespace
