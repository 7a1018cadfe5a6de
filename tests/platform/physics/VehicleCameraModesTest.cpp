// The vehicle camera's own modes: attached to a point (or the target without one), and the
// smooth follow, which settles behind the target along its facing at its height and swings
// round along the same curve at any frame rate.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CameraAttachMode.h"
#include "platform/physics/CameraSmoothFollow.h"
#include "platform/physics/VehicleViewConfig.h"
#include "platform/scene/Transform.h"
#include "tests/platform/EngineFixture.h"

namespace {

using kd::Vec3;

class Modes : public kd::test::EngineFixture {
protected:
    Modes() {
        loadScene("modes", R"({"objects": [
            {"name": "Target", "position": [3, 1, 4], "euler": [0, 90, 0], "children": [
                {"name": "Seat", "position": [0, 0.8, -0.2], "euler": [10, 0, 0]}]},
            {"name": "Cam"}]})");
        target = &at("Target")->transform();
        cam = &at("Cam")->transform();
    }
    /// The follow camera's heading after turning the target from 0 to 120 and running `seconds`
    /// at `dt` per frame.
    float headingAfterTurn(float dt, float seconds) {
        kd::CameraSmoothFollow m;
        target->setEulerAngles({0, 0, 0});
        m.reset(*cam, target, {});
        target->setEulerAngles({0, 120, 0});
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) m.update(*cam, target, {}, dt);
        const Vec3 back = target->position() - cam->position();
        return std::atan2(back.x, back.z) * kd::kRad2Deg;
    }
    kd::Transform* target = nullptr;
    kd::Transform* cam = nullptr;
};

TEST_F(Modes, AttachedSitsOnThePointOrOnTheTarget) {
    kd::CameraAttachMode m;
    m.update(*cam, target, {}, 1.0f / 60);
    EXPECT_LT(Vec3::distance(cam->position(), target->position()), 1e-5f) << "no point: the target";
    kd::VehicleViewConfig config;
    config.attachPoint = at("Target/Seat");
    m.setViewConfig(config);
    m.update(*cam, target, {}, 1.0f / 60);
    const kd::Transform& seat = at("Target/Seat")->transform();
    EXPECT_LT(Vec3::distance(cam->position(), seat.position()), 1e-5f);
    EXPECT_LT(kd::Quat::angle(cam->rotation(), seat.rotation()), 1e-2f);
    m.update(*cam, nullptr, {}, 1.0f / 60);  // the point alone is enough
    EXPECT_LT(Vec3::distance(cam->position(), seat.position()), 1e-5f);
}

TEST_F(Modes, SmoothFollowSettlesBehindAndAboveLookingAtTheTarget) {
    kd::CameraSmoothFollow m;
    kd::VehicleViewConfig config;
    config.viewDistance = 7;
    config.viewHeight = 3;
    m.setViewConfig(config);
    const Vec3 offset{0, -0.2f, 0.3f};
    m.reset(*cam, target, offset);
    for (int i = 0; i < 600; ++i) m.update(*cam, target, offset, 1.0f / 60);
    const Vec3 p = target->position() + offset;
    // Heading 90: behind is -x.
    EXPECT_NEAR(cam->position().x, p.x - 7, 1e-3f);
    EXPECT_NEAR(cam->position().z, p.z, 1e-3f);
    EXPECT_NEAR(cam->position().y, p.y + 3, 1e-3f);
    const Vec3 look = (p + Vec3{0, m.lookHeight, 0} - cam->position()).normalized();
    EXPECT_GT(Vec3::dot(cam->forward(), look), 0.9999f);
}

TEST_F(Modes, SmoothFollowSwingsRoundAtTheSameRateAtAnyFrameRate) {
    const float at60 = headingAfterTurn(1.0f / 60, 0.5f);
    EXPECT_GT(at60, 20.0f);  // on its way round, not there yet
    EXPECT_LT(at60, 110.0f);
    for (float dt : {1.0f / 30, 1.0f / 144}) EXPECT_NEAR(headingAfterTurn(dt, 0.5f), at60, 0.5f) << dt;
    EXPECT_NEAR(headingAfterTurn(1.0f / 60, 10), 120, 0.1f);
}

}  // namespace
