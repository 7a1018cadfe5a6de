// The game's follow mode of the vehicle camera (CameraSmoothFollow2) and the vehicle camera
// itself: a parked target keeps the last heading, a moving one is followed along its travel,
// the facing rule without `followVelocity`, the second look-at point, the view configuration,
// a paused frame, and the controller's modes, switching and target offset.

#include <gtest/gtest.h>

#include <cmath>

#include "driving/CameraSmoothFollow2.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleCameraController.h"
#include "platform/physics/VehicleViewConfig.h"
#include "platform/scene/Transform.h"
#include "tests/platform/EngineFixture.h"

namespace {

using kd::Vec3;

class Follow : public kd::test::EngineFixture {
protected:
    Follow() {
        loadScene("follow", R"({"objects": [
            {"name": "Target", "position": [0, 1, 0]},
            {"name": "Second", "position": [50, 0, 50]},
            {"name": "Cam", "position": [0, 6, -10]}]})");
        target = &at("Target")->transform();
        cam = &at("Cam")->transform();
    }
    /// Runs `n` updates of `dt`, moving the target by `v` (m/s) each.
    void run(CameraSmoothFollow2& m, int n, Vec3 v, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            target->setPosition(target->position() + v * dt);
            m.Update(*cam, target, {}, dt);
        }
    }
    float camHeading() const { return kd::math::wrapDegrees(cam->eulerAngles().y); }

    kd::Transform* target = nullptr;
    kd::Transform* cam = nullptr;
};

// Below 1 m/s of horizontal travel the direction is not updated: a parked car that turns on
// the spot (or creeps, or bobs up and down) keeps the view where it was.
TEST_F(Follow, AStandingTargetKeepsTheLastHeading) {
    struct Row {
        const char* what;
        Vec3 velocity;
        float turnTo;
    } rows[] = {
        {"turning on the spot", {0, 0, 0}, 90},
        {"creeping sideways", {0.6f, 0, 0}, 0},
        {"falling straight down", {0, -8, 0}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        target->setPosition({0, 1, 0});
        target->setEulerAngles({0, 0, 0});
        CameraSmoothFollow2 m;
        m.Reset(*cam, target, {});
        EXPECT_NEAR(m.m_smoothTargetAngle, 0, 1e-4f);
        target->setEulerAngles({0, r.turnTo, 0});
        run(m, 240, r.velocity);
        EXPECT_NEAR(m.m_smoothTargetAngle, 0, 1e-4f);
        EXPECT_NEAR(kd::math::deltaAngle(0, camHeading()), 0, 0.5f);
        // Behind the target along heading 0.
        EXPECT_NEAR(cam->position().z, target->position().z - m.distance, 0.05f);
    }
}

TEST_F(Follow, AMovingTargetIsFollowedAlongItsTravel) {
    target->setEulerAngles({0, 0, 0});  // facing +z but driving towards +x
    CameraSmoothFollow2 m;
    m.Reset(*cam, target, {});
    run(m, 60 * 6, {10, 0, 0});
    EXPECT_NEAR(m.m_smoothTargetAngle, 90, 0.1f);
    EXPECT_NEAR(camHeading(), 90, 1.0f);
    const Vec3 p = target->position();
    EXPECT_NEAR(cam->position().x, p.x - m.distance, 0.2f);
    EXPECT_NEAR(cam->position().z, p.z, 0.2f);
    EXPECT_NEAR(cam->position().y, p.y + m.height, 0.05f);
    // It looks at height x viewHeightRatio above the target.
    const Vec3 look = p + Vec3{0, m.height * m.viewHeightRatio, 0};
    EXPECT_GT(Vec3::dot(cam->forward(), (look - cam->position()).normalized()), 0.9999f);
}

TEST_F(Follow, WithoutFollowVelocityItHeadsWhereTheTargetFaces) {
    target->setEulerAngles({0, -45, 0});
    CameraSmoothFollow2 m;
    m.followVelocity = false;
    m.Reset(*cam, target, {});
    run(m, 60 * 6, {10, 0, 0});
    EXPECT_NEAR(kd::math::deltaAngle(0, m.m_smoothTargetAngle), -45, 1e-3f);
    EXPECT_NEAR(kd::math::deltaAngle(0, camHeading()), -45, 1.0f);
}

TEST_F(Follow, TheViewConfigurationAndTheSecondPointReplaceTheDefaults) {
    kd::VehicleViewConfig config;
    config.lookAtPoint2 = at("Second");
    config.viewDistance = 7;
    config.viewHeight = 2.5f;
    config.viewDamping = 9;
    CameraSmoothFollow2 m;
    m.SetViewConfig(config);
    EXPECT_EQ(m.distance, 7);
    EXPECT_EQ(m.height, 2.5f);
    EXPECT_EQ(m.rotationDamping, 9);
    EXPECT_EQ(m.target2.get(), at("Second"));
    m.Reset(*cam, target, {});
    run(m, 600, {});
    // Filmed from behind the second point, not the target.
    const Vec3 second = at("Second")->transform().position();
    EXPECT_NEAR(Vec3::distance({cam->position().x, 0, cam->position().z}, {second.x, 0, second.z}), 7, 0.05f);
    EXPECT_NEAR(cam->position().y, second.y + 2.5f, 0.05f);
}

TEST_F(Follow, APausedFrameMovesNothingAndBreaksNothing) {
    CameraSmoothFollow2 m;
    m.Reset(*cam, target, {});
    run(m, 30, {10, 0, 0});
    const Vec3 before = cam->position();
    target->setPosition(target->position() + Vec3{3, 0, 0});
    m.Update(*cam, target, {}, 0);
    EXPECT_TRUE(std::isfinite(m.m_smoothVelocity.x) && std::isfinite(m.m_smoothTargetAngle));
    EXPECT_NEAR(cam->position().y, before.y, 1e-5f);
    // Without any target it stops at once.
    CameraSmoothFollow2 none;
    none.Update(*cam, nullptr, {}, 1.0f / 60);
    none.Reset(*cam, nullptr, {});
    EXPECT_EQ(none.m_smoothTargetAngle, 0);
}

// The vehicle camera: attach, smooth follow and the game's follow, in that order; NextMode
// wraps; a switch resets the new mode from the target (plus its centre of mass in world axes).
TEST_F(Follow, TheVehicleCameraCarriesTheGamesModeThird) {
    loadScene("vehicle", R"({"objects": [
        {"name": "Car", "position": [4, 1, 2], "euler": [0, 90, 0], "components": [
            {"type": "Rigidbody", "useGravity": false, "centerOfMass": [0, -0.25, 0.5]},
            {"type": "BoxCollider", "size": [1.8, 0.7, 4.5]},
            {"type": "VehicleViewConfig", "attachPoint": "Car/Seat", "viewDistance": 8}],
         "children": [{"name": "Seat", "position": [0, 0.8, 0]}]},
        {"name": "Cam", "components": [{"type": "VehicleCameraController", "target": "Car", "mode": 0}]}]})");
    auto* vcc = comp<kd::VehicleCameraController>("Cam");
    ASSERT_NE(vcc, nullptr);
    const std::vector<std::string> names = kd::VehicleCameraController::modeNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2], CameraSmoothFollow2::kModeName);
    auto* mine = dynamic_cast<CameraSmoothFollow2*>(vcc->modeAt(2));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->distance, 8) << "the car's view configuration reached every mode";
    step(1);
    // Attached: on the seat.
    const kd::Transform& seat = at("Car/Seat")->transform();
    EXPECT_LT(Vec3::distance(at("Cam")->transform().position(), seat.position()), 1e-4f);
    struct Row {
        int mode;
    } steps[] = {{1}, {2}, {0}, {1}};
    for (const Row& r : steps) {
        vcc->NextMode();
        EXPECT_EQ(vcc->mode, r.mode);
    }
    vcc->mode = 2;
    step(1);
    EXPECT_EQ(vcc->activeMode(), 2);
    // Reset on the switch: from the car's centre of mass, turned into world axes (heading 90:
    // the car's +z is world +x).
    const Vec3 com = Vec3{4, 1, 2} + Vec3{0.5f, -0.25f, 0};
    EXPECT_LT(Vec3::distance(vcc->targetOffset(), com - Vec3{4, 1, 2}), 1e-3f);
    EXPECT_LT(Vec3::distance(mine->m_smoothLastPos, com), 1e-3f);
    EXPECT_NEAR(mine->m_smoothTargetAngle, 90, 1e-2f);
    vcc->mode = 17;  // out of range counts as the first
    step(1);
    EXPECT_EQ(vcc->activeMode(), 0);
}

TEST(VehicleCameraModes, AModeNameCanBeAddedOnce) {
    kd::Log::setEcho(false);
    EXPECT_EQ(kd::VehicleCameraController::addMode(CameraSmoothFollow2::kModeName,
                                                   [] { return std::make_unique<CameraSmoothFollow2>(); }),
              -1);
    EXPECT_EQ(kd::VehicleCameraController::modeNames().size(), 3u);
    kd::Log::setEcho(true);
}

}  // namespace
