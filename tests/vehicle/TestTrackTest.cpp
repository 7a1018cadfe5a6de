// The shipped test track with the player's car: the car's make-up, the rate-limited reset, the
// braking distance, and a whole scripted drive repeating to the last digit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "driving/button_ic.h"
#include "driving/steer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/VehicleAudio.h"
#include "tests/app/GameProcess.h"
#include "vehicle/VehicleInputBridge.h"

namespace {

namespace fs = std::filesystem;

void clearControls() {
    VehicleInputBridge::gaz = VehicleInputBridge::fren = VehicleInputBridge::brake = 0;
    VehicleInputBridge::elFreni = 0;
    button_ic::frenDurumu = false;
    steer::wheelAngle = 0;
}

class TestTrack : public ::testing::Test {
protected:
    TestTrack() {
        clearControls();
        kd::Log::setEcho(false);
        engine_ = std::make_unique<kd::Engine>();
        engine_->setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        kd::Result<void> r = engine_->loadNow("TestTrack");
        EXPECT_TRUE(r.ok()) << r.error();
        car = engine_->scene().findPath("Car_0");
        if (car) {
            vc = car->getComponent<kd::VehicleController>();
            rb = car->getComponent<kd::Rigidbody>();
            bridge = car->getComponent<VehicleInputBridge>();
        }
    }
    ~TestTrack() override {
        engine_.reset();
        clearControls();
        kd::Log::setEcho(true);
    }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(std::ceil(s * 60 - 1e-9)); i < n; ++i) engine_->frame(1.0 / 60);
    }
    kd::Vec3 position() const { return car->transform().position(); }

    std::unique_ptr<kd::Engine> engine_;
    kd::GameObject* car = nullptr;
    kd::VehicleController* vc = nullptr;
    kd::Rigidbody* rb = nullptr;
    VehicleInputBridge* bridge = nullptr;
};

TEST_F(TestTrack, CarHasItsPartsNamedForTheRendererAndTheGame) {
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "Player");
    ASSERT_TRUE(vc && rb && bridge);
    EXPECT_FLOAT_EQ(rb->mass, 1200);
    EXPECT_EQ(bridge->target.get(), vc);  // found on the same object
    ASSERT_EQ(vc->wheelCount(), 4);
    const char* wheels[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const char* visuals[] = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(vc->wheel(i), nullptr) << i;
        EXPECT_EQ(vc->wheel(i)->gameObject().name(), wheels[i]);
        ASSERT_NE(vc->wheel(i)->visualObject(), nullptr) << i;
        EXPECT_EQ(vc->wheel(i)->visualObject()->name(), visuals[i]);
    }
    for (const char* part : {"body", "cabin", "bumper_front", "bumper_rear"})
        EXPECT_NE(car->transform().find(part), nullptr) << part;
    // Every collider of the car carries the player's tag: triggers test the other side's tag.
    for (kd::Collider* c : car->getComponentsInChildren<kd::Collider>(true))
        EXPECT_EQ(c->gameObject().tag(), "Player") << c->gameObject().path();
    auto* audio = car->getComponent<kd::VehicleAudio>();
    ASSERT_NE(audio, nullptr);
    struct Sound { kd::AudioSource* source; const char* clip; } sounds[] = {
        {audio->engineSound.get(), "engine_loop"}, {audio->skidSound.get(), "skid"},
        {audio->windSound.get(), "wind"}, {audio->impactSound.get(), "impact"}};
    for (const Sound& s : sounds) {
        ASSERT_NE(s.source, nullptr) << s.clip;
        EXPECT_EQ(s.source->clip, s.clip);
    }
}

TEST_F(TestTrack, ResetCarTwiceWithinASecondResetsOnce) {
    ASSERT_TRUE(vc);
    seconds(2);
    const kd::Vec3 rest = position();
    car->transform().setEulerAngles({0, 90, 0});  // a heading to keep
    seconds(0.5);
    const kd::Vec3 start = position();
    vc->resetCar();
    vc->resetCar();
    EXPECT_NEAR(position().y - start.y, 1.6f, 1e-3);
    EXPECT_NEAR(rb->velocity().length(), 0, 1e-4);
    EXPECT_NEAR(car->transform().eulerAngles().y, 90, 0.5);
    EXPECT_FALSE(vc->resetLimiter);

    seconds(0.5);  // still cooling down: falls instead
    const float falling = position().y;
    vc->resetCar();
    EXPECT_FLOAT_EQ(position().y, falling);

    seconds(2);  // cool-down over and settled again
    EXPECT_TRUE(vc->resetLimiter);
    EXPECT_NEAR(position().y, rest.y, 0.05);
    vc->resetCar();
    EXPECT_NEAR(position().y - rest.y, 1.6f, 0.05);
}

TEST_F(TestTrack, BrakesFrom50KmhWithinTheTyresReach) {
    ASSERT_TRUE(vc);
    vc->maxForwardSpeed = 50;
    VehicleInputBridge::gaz = 1;
    seconds(10);
    const float v = vc->forwardSpeed;
    ASSERT_NEAR(v, 50 / 3.6f, 0.4f);
    const kd::Vec3 from = position();
    VehicleInputBridge::gaz = 0;
    // The brake pedal: the controls copy it into the bridge's flag every frame.
    button_ic::frenDurumu = true;
    seconds(6);
    const float distance = kd::Vec3::distance(position(), from);
    // v² / 2µg with µ = 1 is 9.8 m: shorter than the friction allows would be a physics fault,
    // and so would brakes weaker than half a g.
    EXPECT_GT(distance, v * v / (2 * 1.1f * 9.81f));
    EXPECT_LT(distance, v * v / (2 * 0.55f * 9.81f));
    // Stopped, and it stays stopped: no rebound creeping the car on.
    for (int i = 0; i < 10; ++i) {
        seconds(1.0 / 60);
        EXPECT_LT(std::fabs(vc->speed), 0.1f) << "frame " << i;
    }
}

TEST_F(TestTrack, SoundFollowsTheCar) {
    auto* audio = car ? car->getComponent<kd::VehicleAudio>() : nullptr;
    ASSERT_NE(audio, nullptr);
    kd::AudioSource* engine = audio->engineSound.get();
    kd::AudioSource* wind = audio->windSound.get();
    kd::AudioSource* skid = audio->skidSound.get();
    ASSERT_TRUE(engine && wind && skid);
    seconds(4);  // parked, settled from the drop onto the track
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_NEAR(engine->pitch, audio->settings.idlePitch, 0.02f);
    EXPECT_NEAR(skid->volume, 0, 1e-3);
    EXPECT_NEAR(wind->volume, 0, 1e-3);
    VehicleInputBridge::gaz = 1;
    seconds(6);
    EXPECT_GE(audio->gear, 2);  // the automatic has shifted on the way to 70 km/h and more
    EXPECT_GT(engine->pitch, audio->settings.idlePitch + 0.1f);
    EXPECT_GT(engine->volume, audio->settings.idleVolume);
    EXPECT_GT(wind->volume, 0);
    EXPECT_LE(engine->volume, 1);
}

TEST(TestTrackRepeat, SameScriptPrintsTheSamePositionTwice) {
    const std::string script =
        "load TestTrack\n"
        "set static VehicleInputBridge.gaz 1\n"
        "seconds 3\n"
        "set static steer.wheelAngle 300\n"
        "seconds 1.5\n"
        "set static VehicleInputBridge.elFreni 1\n"
        "seconds 0.6\n"
        "set static VehicleInputBridge.elFreni 0\n"
        "set static steer.wheelAngle -200\n"
        "seconds 2\n"
        "print field VehicleController.position\n"
        "print field VehicleController.euler\n"
        "print field VehicleAudio.engineRevs\n";
    const fs::path dir = fs::temp_directory_path() / ("kestrala-track-repeat-" + std::to_string(::getpid()));
    const kd::test::GameRun a = kd::test::runGame(dir / "a", "--headless --memory-store --script -", script);
    const kd::test::GameRun b = kd::test::runGame(dir / "b", "--headless --memory-store --script -", script);
    fs::remove_all(dir);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_NE(a.out.find("VehicleController.position = "), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out);
    // The drive went somewhere: a car that never moved would repeat trivially.
    EXPECT_EQ(a.out.find("VehicleController.position = 0 "), std::string::npos) << a.out;
}

}  // namespace
