// The car sound's game side: the exhaust loudness table, the needles' rule, the gear-change
// gesture request and the drift counter with its read-out, on a small car of their own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/platform/EngineFixture.h"
#include "platform/audio/AudioSource.h"
#include "garage/Menu.h"
#include "platform/physics/VehicleAudio.h"
#include "platform/physics/VehicleController.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Text.h"
#include "vehicle/CarSound.h"
#include "vehicle/DriverAnimation.h"

namespace {

// The scene's values are reused as expected results. The engine starts at maxVolume 0.5, to which
// the exhaust offset is added, and ibreX 12 comes back as the x tilt of both needles. DriftText
// starts inactive, so a test that finds it shown knows the counter did it. The tests look objects
// up by path, so renaming or moving a child breaks them.
const char* kCar = R"({"objects": [
  {"name": "Car", "components": [
     {"type": "VehicleController"},
     {"type": "VehicleAudio", "settings": {"maxVolume": 0.5}},
     {"type": "CarSound", "ibreX": 12}],
   "children": [{"name": "Interior", "children": [{"name": "Dash", "children": [
     {"name": "RevGauge", "children": [{"name": "ibre_gaz"}]},
     {"name": "SpeedGauge", "children": [{"name": "ibre_hiz"}]}]}]}]},
  {"name": "Controls", "children": [
     {"name": "DriftText", "active": false, "components": [{"type": "Text", "fontSize": 14}]}]},
  {"name": "Post", "tag": "engel"},
  {"name": "Wall", "tag": "wall"}]})";

// Gives each test a memory-backed store and a car scene. The drift count, the map flags and the
// shift request are statics that outlive a scene, so they are reset both in load() and in the
// destructor.
class CarSoundTest : public kd::test::EngineFixture {
protected:
    // installSavedStore hands back the store it replaces. The fixture owns that one until the
    // destructor reinstalls it, so values saved by a test never reach the store that was there
    // before.
    CarSoundTest() { previousStore_ = kd::installSavedStore(kd::makeMemoryStore()); }
    ~CarSoundTest() override {
        kd::installSavedStore(std::move(previousStore_));
        Menu::mountain = Menu::mapdrift = false;
        CarSound::tempDrift = 0;
        DriverAnimation::shiftRequested = false;
    }
    // Set saved values before calling this, because the step at its end runs the components'
    // start, where they take effect. It may be called repeatedly within a test: each call builds a
    // new car with maxVolume back at 0.5, so exhaust offsets do not add up from one case to the
    // next.
    void load() {
        Menu::mountain = Menu::mapdrift = false;
        CarSound::tempDrift = 0;
        DriverAnimation::shiftRequested = false;
        loadScene("car", kCar);
        step();  // start
    }
    CarSound& sound() { return *comp<CarSound>("Car"); }
    kd::VehicleAudio& audio() { return *comp<kd::VehicleAudio>("Car"); }
    kd::Text& drift() { return *comp<kd::Text>("Controls/DriftText"); }
    bool driftShown() { return at("Controls/DriftText")->activeSelf(); }
    kd::Vec3 needle(const char* path) { return at(path)->transform().localEulerAngles(); }
    /// One frame of the counter as the late update runs it.
    void slide(float skidRatio, int frames) {
        // Calls lateUpdate directly instead of step(), so one pass is exactly one count. The ratio
        // is written again before each call.
        for (int i = 0; i < frames; ++i) {
            audio().skidRatio = skidRatio;
            sound().lateUpdate();
        }
    }

private:
    std::unique_ptr<kd::SavedStore> previousStore_;
};

// ---- exhaust loudness ---------------------------------------------------------------------------

struct ExhaustCase {
    int egzozSound;
    float offset;
};
// The second row follows 0.15 + 0.05 x (n - 1): 8 gives 0.50 and 15 gives 0.85. From 16 the values
// are irregular. The fourth row is the earlier one shifted by 20, so 34 reads as 14 and gives
// 0.80. A test below picks entries by index, so add new ones at the end.
const ExhaustCase kExhaust[] = {
    {0, 0},     {-1, 0},    {48, 0},    {100, 0},                 // none or unknown: unchanged
    {1, 0.15f}, {2, 0.20f}, {8, 0.50f}, {14, 0.80f}, {15, 0.85f},  // 0.05 apart
    {16, 0.70f}, {17, 0.80f}, {18, 0.60f}, {19, 0.80f}, {20, 0.85f},
    {21, 0.15f}, {34, 0.80f}, {36, 0.70f}, {38, 0.60f}, {40, 0.85f},  // 21 .. 40 repeat 1 .. 20
    {41, 0.80f}, {42, 0.70f}, {43, 0.60f}, {44, 0.80f}, {45, 0.80f}, {46, 0.70f}, {47, 0.80f},
};

TEST(CarSoundExhaust, OffsetTable) {
    for (const ExhaustCase& c : kExhaust)
        EXPECT_NEAR(CarSound::exhaustOffset(c.egzozSound), c.offset, 1e-5f) << c.egzozSound;
}

TEST_F(CarSoundTest, TheSavedExhaustSoundRaisesTheEnginesMaximumVolumeOnce) {
    // By position these are sounds 0, 48, 14 and 47: two that leave the volume alone and two that
    // add 0.80. The sum 0.5 + 0.80 = 1.30 is expected as it stands, with no clamp at 1.
    for (const ExhaustCase& c : {kExhaust[0], kExhaust[2], kExhaust[7], kExhaust[25]}) {
        kd::savedStore().setInt("egzozSound", c.egzozSound);
        load();
        EXPECT_NEAR(audio().settings.maxVolume, 0.5f + c.offset, 1e-5f) << c.egzozSound;
        // Further frames must leave the volume unchanged: an offset applied per frame instead of
        // at start would show up here.
        step(5);
        EXPECT_NEAR(audio().settings.maxVolume, 0.5f + c.offset, 1e-5f) << c.egzozSound;
    }
}

// ---- needles ------------------------------------------------------------------------------------

struct NeedleCase {
    const char* what;
    float revs, forwardSpeed;
    bool manual;
    float revAngle, speedAngle;  // degrees about z
};
// The rev angle is revs x pi / 180, read as degrees: 3000 x 0.0174533 = 52.36. The speed angle is
// the absolute speed x 3.6 with manual gears and x 4 with automatic, so -10 m/s gives 36 or 40.
const NeedleCase kNeedles[] = {
    {"at rest", 0, 0, false, 0, 0},
    {"idle, automatic", 800, 0, false, 13.9626f, 0},
    {"8000 rpm reads at about 140 degrees", 8000, 0, false, 139.626f, 0},
    {"100 km/h, manual: 3.6 km/h per m/s", 3000, 27.7778f, true, 52.3599f, 100},
    {"240 km/h manual is the dial's 240", 6000, 66.6667f, true, 104.72f, 240},
    {"automatic reads x 4", 3000, 25, false, 52.3599f, 100},
    {"backwards reads as forwards", 1500, -10, true, 26.1799f, 36},
    {"backwards, automatic", 1500, -10, false, 26.1799f, 40},
};

TEST(CarSoundNeedles, AnglesFromRevsAndSpeed) {
    for (const NeedleCase& c : kNeedles) {
        EXPECT_NEAR(CarSound::revNeedle(c.revs), c.revAngle, 1e-3f) << c.what;
        EXPECT_NEAR(CarSound::speedNeedle(c.forwardSpeed, c.manual), c.speedAngle, 1e-3f) << c.what;
    }
}

TEST_F(CarSoundTest, TheNeedlesTurnOnTheDashboardWithTheirTiltAndHalfTurn) {
    for (const NeedleCase& c : kNeedles) {
        // The gearbox choice is read from the store during load(), so it has to be saved first and
        // the car rebuilt for each case.
        kd::savedStore().setInt("manuelGear", c.manual ? 1 : 0);
        load();
        EXPECT_EQ(sound().isManuel, c.manual) << c.what;
        // Revs and speed are written after load() and followed by lateUpdate alone, so no
        // simulation step can change them before the needles are read.
        audio().engineRevs = c.revs;
        comp<kd::VehicleController>("Car")->forwardSpeed = c.forwardSpeed;
        sound().lateUpdate();
        const kd::Vec3 rev = needle("Car/Interior/Dash/RevGauge/ibre_gaz");
        const kd::Vec3 speed = needle("Car/Interior/Dash/SpeedGauge/ibre_hiz");
        // The rotation is read back as Euler angles: compare the rotations themselves (degrees;
        // the angle between two near rotations is only good to a tenth or so in floats).
        EXPECT_LT(kd::Quat::angle(kd::Quat::euler(rev), kd::Quat::euler(12, 180, c.revAngle)), 0.25f)
            << c.what;
        EXPECT_LT(kd::Quat::angle(kd::Quat::euler(speed), kd::Quat::euler(12, 180, c.speedAngle)), 0.25f)
            << c.what;
    }
}

// ---- gear change --------------------------------------------------------------------------------

TEST_F(CarSoundTest, EachGearChangeAsksForOneShiftGesture) {
    load();
    kd::VehicleAudio& a = audio();
    a.isManuel = true;
    kd::VehicleAudioInput in;
    in.dt = 1.0f / 60;
    in.drivenWheels = 2;
    // The rows form one sequence: each gear is compared with the one the row before left behind,
    // so reordering them changes the expected results. The repeated 2 asks for no gesture but
    // keeps the up rate set by the change before it.
    struct Row { int gear; bool gesture; float rate; } rows[] = {
        {1, false, a.settings.gearDownRevRate},  // no change from the first gear
        {2, true, a.settings.gearUpRevRate},     // up: the up rate
        {2, false, a.settings.gearUpRevRate},
        {1, true, a.settings.gearDownRevRate},   // 2 to 1: the down rate and one gesture
        {0, true, a.settings.gearDownRevRate},   // into neutral
    };
    for (const Row& r : rows) {
        // The request is a static flag that stays set until someone clears it. Without this reset,
        // the gesture from 1 to 2 would still be seen in the repeated 2 row.
        DriverAnimation::shiftRequested = false;
        a.gear = r.gear;
        a.step(in);
        sound().lateUpdate();
        EXPECT_EQ(DriverAnimation::shiftRequested, r.gesture) << r.gear;
        EXPECT_FLOAT_EQ(a.revDampingRate, r.rate) << r.gear;
    }
}

// ---- drift counter ------------------------------------------------------------------------------

TEST_F(CarSoundTest, ASlideShowsItsPointsFromFrame101InDriftAndMountainMaps) {
    // Either flag alone must enable the counter, so the same slide is run once under each.
    for (bool* flag : {&Menu::mapdrift, &Menu::mountain}) {
        load();
        *flag = true;
        // The boundary is strict: a count of 100 is still hidden, and the next frame, 101, shows
        // the text.
        slide(0.9f, 100);
        EXPECT_EQ(CarSound::tempDrift, 100);
        EXPECT_FALSE(driftShown()) << "a slide of 100 frames shows nothing";
        EXPECT_EQ(drift().fontSize, CarSound::kFontHidden);
        slide(0.7f, 1);  // the threshold itself still counts
        EXPECT_EQ(CarSound::tempDrift, 101);
        EXPECT_TRUE(driftShown());
        EXPECT_EQ(drift().text, "POINT: 101");
        // The shown read-out grows a size a frame up to 30.
        EXPECT_EQ(drift().fontSize, CarSound::kFontHidden + 1);
        // The count goes from 101 to 141, while the font stops growing at its maximum instead of
        // following the 40 frames.
        slide(0.9f, 40);
        EXPECT_EQ(drift().text, "POINT: 141");
        EXPECT_EQ(drift().fontSize, CarSound::kFontMax);
        // Grip again: hidden, cleared, small.
        slide(0.69f, 1);
        EXPECT_EQ(CarSound::tempDrift, 0);
        EXPECT_FALSE(driftShown());
        EXPECT_EQ(drift().fontSize, CarSound::kFontHidden);
        *flag = false;
    }
}

TEST_F(CarSoundTest, OtherMapsNeverMoveTheCounter) {
    load();
    CarSound::tempDrift = 7;  // left by an earlier slide: survives until a drift map clears it
    slide(1.5f, 200);
    EXPECT_EQ(CarSound::tempDrift, 7);
    EXPECT_FALSE(driftShown());
    // Losing the skid does not clear the count here either: both counting and clearing depend on a
    // drift or mountain map being active.
    slide(0, 5);
    EXPECT_EQ(CarSound::tempDrift, 7);
}

TEST_F(CarSoundTest, HittingAnObstacleClearsTheSlide) {
    load();
    Menu::mapdrift = true;
    slide(1, 150);
    ASSERT_TRUE(driftShown());
    kd::Collision wall;
    wall.other = at("Wall");
    sound().onCollisionEnter(wall);
    EXPECT_EQ(CarSound::tempDrift, 150) << "only bodies tagged engel count";
    kd::Collision post;
    post.other = at("Post");
    sound().onCollisionEnter(post);
    // The handler itself clears the count, hides the text and resets the font; no lateUpdate runs
    // between the collision and these checks.
    EXPECT_EQ(CarSound::tempDrift, 0);
    EXPECT_FALSE(driftShown());
    EXPECT_EQ(drift().fontSize, CarSound::kFontHidden);
}

// ---- exhaust filter -----------------------------------------------------------------------------

TEST_F(CarSoundTest, TheExhaustFilterIsMadeOnceAndSwitched) {
    // This test needs an engine AudioSource that the shared car lacks, so it loads its own scene,
    // with engineSound naming the source by path.
    const char* car = R"({"objects": [{"name": "Car", "components": [
        {"type": "VehicleAudio", "engineSound": "Car/Engine"}, {"type": "CarSound"}],
        "children": [{"name": "Engine", "components": [{"type": "AudioSource", "clip": "engine_0"}]}]}]})";
    loadScene("filter", car);
    step();
    auto* source = comp<kd::AudioSource>("Car/Engine");
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->hasHighPass);
    comp<CarSound>("Car")->AbarthExhaustOn();
    EXPECT_TRUE(source->hasHighPass);
    EXPECT_TRUE(source->highPass);
    EXPECT_FLOAT_EQ(source->highPassCutoff, 400);
    EXPECT_FLOAT_EQ(source->highPassResonance, 10);
    comp<CarSound>("Car")->AbarthExhaustOff();
    // Switching off only disables the filter: hasHighPass stays true, while highPass, the on/off
    // state, goes false.
    EXPECT_TRUE(source->hasHighPass);
    EXPECT_FALSE(source->highPass);
}

}  // namespace

// ---- wipers -------------------------------------------------------------------------------------

TEST_F(CarSoundTest, EachSweepOfTheWiperPlaysOneSwish) {
    // The wiper rests at z 0, and the x and y angles set in the loop match the scene's, so only z
    // moves. With playOnAwake off, the swish source has nothing queued at the start.
    const char* car = R"({"objects": [{"name": "Car", "components": [
        {"type": "VehicleAudio"}, {"type": "CarSound", "wiper": "Car/Wiper", "wiperSound": "Car/Swish"}],
        "children": [{"name": "Wiper", "euler": [-32, -10, 0]},
                     {"name": "Swish", "components": [{"type": "AudioSource", "clip": "wiper", "playOnAwake": false}]}]}]})";
    loadScene("wipers", car);
    step();
    kd::GameObject* wiper = at("Car/Wiper");
    auto* swish = comp<kd::AudioSource>("Car/Swish");
    // The counts are running totals, so row order matters. A swish is due when the wiper leaves
    // rest (0 to 10) and when it reverses (80 to 60). Carrying on in the same direction, arriving
    // home and resting add none, and leaving home again at 5 brings the third.
    struct Row { const char* what; float z; std::size_t swishes; } rows[] = {
        {"at rest", 0, 0},
        {"still at rest", 0, 0},
        {"starts the sweep out", 10, 1},
        {"carries on", 40, 1},
        {"reaches the far end", 80, 1},
        {"turns back", 60, 2},
        {"carries on back", 20, 2},
        {"home", 0, 2},
        {"rests at home", 0, 2},
        {"a new sweep out", 5, 3},
    };
    for (const Row& r : rows) {
        wiper->transform().setLocalEulerAngles({-32, -10, r.z});
        comp<CarSound>("Car")->lateUpdate();
        EXPECT_EQ(swish->pendingOneShots().size(), r.swishes) << r.what;
    }
    // Stops the test before back() is called on an empty list, which would be undefined behaviour.
    ASSERT_FALSE(swish->pendingOneShots().empty());
    EXPECT_EQ(swish->pendingOneShots().back().clip, "wiper");
}
