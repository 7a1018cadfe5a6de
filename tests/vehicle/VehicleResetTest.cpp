// The car's upright reset as level triggers use it: ResetCar keeps only the heading, lifts the car
// 1.6 m and stops it, and refuses again for exactly one second of game time afterwards.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/core/GameTime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

const char* kScene = R"({"objects": [
  {"name": "Ground", "components": [{"type": "BoxCollider", "size": [400, 1, 400], "center": [0, -0.5, 0]}]},
  {"template": "Car_0", "name": "Car_0", "position": [0, 0.7, 0]}
]})";

class VehicleResetFixture : public EngineFixture {
protected:
    VehicleResetFixture() {
        engine().setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        loadScene("reset", kScene);
        car = at("Car_0");
        vc = car ? car->getComponent<VehicleController>() : nullptr;
        rb = car ? car->getComponent<Rigidbody>() : nullptr;
        seconds(1.5);  // settled on its wheels
    }
    void seconds(double s) { step(static_cast<int>(std::ceil(s * 60 - 1e-9))); }
    float y() const { return car->transform().position().y; }

    GameObject* car = nullptr;
    VehicleController* vc = nullptr;
    Rigidbody* rb = nullptr;
};

TEST_F(VehicleResetFixture, ResetCarKeepsOnlyTheHeading) {
    ASSERT_TRUE(vc && rb);
    struct Row {
        Vec3 euler;     // the car's pose before the reset: pitch, yaw, roll
        float heading;  // yaw after it
    } rows[] = {
        {{0, 0, 0}, 0},
        {{0, 90, 0}, 90},
        {{15, -135, 170}, -135},  // on its roof, nose up
        {{-30, 45, 80}, 45},      // on its side, nose down
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "yaw " << r.euler.y);
        seconds(1.1);  // any earlier cool-down over
        const Vec3 at = car->transform().position();
        rb->setPose(at, Quat::euler(r.euler.x, r.euler.y, r.euler.z));
        rb->setVelocity({3, 1, -2});
        rb->setAngularVelocity({1, 2, 0});
        vc->resetCar();
        const Vec3 e = car->transform().eulerAngles();
        EXPECT_NEAR(std::remainder(e.y - r.heading, 360.0f), 0, 0.5f);
        EXPECT_NEAR(std::remainder(e.x, 360.0f), 0, 0.01f);
        EXPECT_NEAR(std::remainder(e.z, 360.0f), 0, 0.01f);
        EXPECT_NEAR(car->transform().position().y, at.y + 1.6f, 1e-3f);
        EXPECT_NEAR(car->transform().position().x, at.x, 1e-3f);
        EXPECT_EQ(rb->velocity(), Vec3{});
        EXPECT_EQ(rb->angularVelocity(), Vec3{});
        seconds(2);
    }
}

TEST_F(VehicleResetFixture, ResetCarRefusesForOneSecondOfGameTime) {
    ASSERT_TRUE(vc);
    struct Row {
        double after;  // s since the reset that shut the limiter
        bool resets;
    } rows[] = {{0, false}, {0.5, false}, {0.95, false}, {1.05, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.after);
        vc->resetCar();
        ASSERT_FALSE(vc->resetLimiter);
        seconds(r.after);
        const float before = y();
        vc->resetCar();
        if (r.resets)
            EXPECT_NEAR(y() - before, 1.6f, 1e-3f);
        else
            EXPECT_FLOAT_EQ(y(), before);
        seconds(3);  // settled and cooled down for the next row
        ASSERT_TRUE(vc->resetLimiter);
    }
}

TEST_F(VehicleResetFixture, TheCoolDownWaitsWhileTheGameIsPaused) {
    ASSERT_TRUE(vc);
    vc->resetCar();
    Time::setTimeScale(0);
    seconds(2);
    EXPECT_FALSE(vc->resetLimiter) << "a second of game time, not of the clock";
    Time::setTimeScale(1);
    seconds(1.05);
    EXPECT_TRUE(vc->resetLimiter);
}

TEST_F(VehicleResetFixture, ALimiterShutByTheSceneRefusesUntilOpened) {
    ASSERT_TRUE(vc);
    vc->resetLimiter = false;
    const float before = y();
    vc->resetCar();
    EXPECT_FLOAT_EQ(y(), before);
    seconds(2);
    EXPECT_FALSE(vc->resetLimiter) << "only a reset's own cool-down opens it";
    vc->resetLimiter = true;
    vc->resetCar();
    EXPECT_NEAR(y() - before, 1.6f, 0.02f);
}

}  // namespace
}  // namespace kd::test
