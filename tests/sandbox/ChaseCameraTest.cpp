// The sandboxes' chase view: it settles behind and above the car and swings the short way round.
#include <gtest/gtest.h>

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

}  // namespace
