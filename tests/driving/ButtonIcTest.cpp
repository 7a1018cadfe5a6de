// The driving controls on a small stand-in scene: the steering scheme and gearbox chosen at
// set-up (with their fallbacks), the pedals' flags in automatic and manual mode, the horn and
// engine clips, the turn signals' timing in scaled time, the wipers, the driving aids, pause and
// TogglePause, and a held pedal let go by the pause and by a reload.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driving/GearBox.h"
#include "driving/button_ic.h"
#include "driving/ok_kontrol.h"
#include "driving/steer.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameTime.h"
#include "platform/core/Tween.h"
#include "platform/physics/VehicleController.h"
#include "platform/store/SavedStore.h"
#include "tests/platform/EngineFixture.h"
#include "vehicle/VehicleInputBridge.h"

namespace kd::test {
namespace {

// Tests the driving controls by loading a small JSON scene, calling button_ic's handlers and
// reading the outcome from visible objects, audio sources and static input flags. Settings must be
// saved before start(), because set-up reads them in the scene's first frame. Time moves only when
// a test steps frames, so a check placed before a step sees what the press itself did. The static
// flags outlive a scene, so the fixture clears them before and after each test. The last two tests
// need no scene and step ok_kontrol directly.
const char* kScene = R"({"objects": [
  {"name": "Car", "components": [{"type": "VehicleController"}, {"type": "GearBox"}], "children": [
    {"name": "stop", "active": false}, {"name": "sigR", "active": false},
    {"name": "sigL", "active": false}, {"name": "inside", "active": false},
    {"name": "wiperL"}, {"name": "wiperR"},
    {"name": "horn", "components": [{"type": "AudioSource", "playOnAwake": false}]},
    {"name": "engine", "components": [{"type": "AudioSource", "clip": "engine_loop", "loop": true}]}]},
  {"name": "Controls", "components": [
    {"type": "Canvas"},
    {"type": "button_ic", "dataHorn": "Controls", "dataEngine": "Controls",
     "wiperL": "Car/wiperL", "wiperR": "Car/wiperR", "stop": "Car/stop",
     "rightSignal": "Car/sigR", "leftSignal": "Car/sigL", "signalAllInterior": "Car/inside",
     "signalRightImg": "Controls/Drive/imgR", "signalLeftImg": "Controls/Drive/imgL",
     "signalAllImg": "Controls/Drive/imgAll", "signalSource": "Controls/Tick",
     "Horn": "Car/horn", "Engine": "Car/engine", "pauseObje": "Controls/PausePanel",
     "control": "Controls/Drive", "steer_left": "Controls/Drive/SteerLeft",
     "steer_right": "Controls/Drive/SteerRight", "ok": "Controls/Drive/Buttons",
     "tilt": "Controls/Drive/Tilt"},
    {"type": "DataHorn", "horns": ["horn_0", "horn_1", "horn_2"]},
    {"type": "DataEngine", "engines": ["engine_0", "engine_1"]}], "children": [
    {"name": "Tick", "components": [{"type": "AudioSource", "clip": "indicator", "loop": true, "playOnAwake": false}]},
    {"name": "Drive", "children": [
      {"name": "SteerLeft"}, {"name": "SteerRight"}, {"name": "Buttons"}, {"name": "Tilt"},
      {"name": "D", "tag": "vitesd"}, {"name": "R", "tag": "vitesr"},
      {"name": "Lever", "tag": "manuelGear", "active": false},
      {"name": "Gaz", "components": [{"type": "Button",
        "onDown": [{"target": "Controls", "call": "button_ic.Gaz"}],
        "onUp": [{"target": "Controls", "call": "button_ic.Gaz_Cek"}]}]},
      {"name": "imgR", "active": false}, {"name": "imgL", "active": false},
      {"name": "imgAll", "active": false}]},
    {"name": "PausePanel", "active": false}]}]})";

// These are statics, so loading a scene anew does not reset them. Tests that loop over cases call
// this as well, to keep one case's pedals or gear out of the next.
void clearShared() {
    VehicleInputBridge::gaz = VehicleInputBridge::fren = VehicleInputBridge::brake = 0;
    VehicleInputBridge::elFreni = 0;
    button_ic::frenDurumu = false;
    GearBox::manuelGear = 0;
    ok_kontrol::sag_deger = ok_kontrol::sol_deger = false;
    ok_kontrol::sag_deger2 = ok_kontrol::sol_deger2 = false;
    steer::wheelAngle = 0;
}

class ButtonIcTest : public EngineFixture {
protected:
    // installSavedStore hands back the store it replaces. It is kept until the destructor
    // reinstalls it, so the settings saved by a test stay in memory and end with it.
    ButtonIcTest() : previous_(installSavedStore(makeMemoryStore())) {
        clearShared();
        AudioListener::resetGlobals();
    }
    ~ButtonIcTest() override {
        installSavedStore(std::move(previous_));
        clearShared();
        AudioListener::resetGlobals();
    }
    /// Loads the stand-in scene and runs its first frame (the set-up).
    void start() {
        loadScene("controls", kScene);
        // Set-up happens in this frame; before it, the fields the tests read are not filled in
        // yet.
        step(1);
        // Fetched anew after each load, because a pointer from the previous scene must not be used
        // once start() has run again.
        ic = comp<button_ic>("Controls");
        // A failed ASSERT leaves start() but not the test that called it.
        ASSERT_NE(ic, nullptr);
    }
    bool shown(const std::string& path) { return at(path)->activeSelf(); }
    void seconds(double s) {
        // Rounded, not truncated: 0.85 - 0.75 comes out just under 0.1 in doubles, and truncating
        // would run 5 frames instead of 6.
        for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) step(1);
    }

    button_ic* ic = nullptr;

private:
    std::unique_ptr<SavedStore> previous_;
};

TEST_F(ButtonIcTest, SavedSchemeShowsExactlyOnePanel) {
    // The order matters: a panel's index here is the number that shownPanel and schemeFor use.
    const char* panels[] = {"Controls/Drive/SteerLeft", "Controls/Drive/SteerRight",
                            "Controls/Drive/Buttons", "Controls/Drive/Tilt"};
    struct Case {
        int control;
        int shownPanel;
    } cases[] = {
        {0, 0},   // wheel on the left
        {1, 1},   // wheel on the right
        {2, 2},   // left/right buttons
        {3, 3},   // tilt
        {7, 0},   // anything else: the wheel on the left
        {-1, 0},
        {4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Saved ahead of start(), as the scheme is picked during set-up.
        savedStore().setInt("control", c.control);
        start();
        // All four panels are checked, so a second one left visible fails as surely as the right
        // one missing.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(shown(panels[i]), i == c.shownPanel) << panels[i];
        // The static function must give the same fallback as the scene: 7, -1 and 4 all come back
        // as 0.
        EXPECT_EQ(button_ic::schemeFor(c.control), c.shownPanel);
    }
}

TEST_F(ButtonIcTest, SavedGearboxPicksTheSwitchOrTheLever) {
    // 2 and -3 are here to show that a non-zero setting means manual, not just 1.
    struct Case {
        int manuelGear;
        bool manual;
    } cases[] = {{0, false}, {1, true}, {2, true}, {-3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manuelGear);
        savedStore().setInt("manuelGear", c.manuelGear);
        start();
        EXPECT_EQ(ic->isManuel, c.manual);
        // The scene's button_ic entry does not name these objects; they carry tags, and set-up has
        // to find them itself.
        EXPECT_EQ(ic->vites_d.get(), at("Controls/Drive/D"));
        EXPECT_EQ(ic->vites_r.get(), at("Controls/Drive/R"));
        EXPECT_EQ(ic->gearManuel.get(), at("Controls/Drive/Lever"));  // found while hidden
        EXPECT_EQ(shown("Controls/Drive/D"), !c.manual);
        EXPECT_FALSE(shown("Controls/Drive/R"));
        EXPECT_EQ(shown("Controls/Drive/Lever"), c.manual);
        // The gearbox component runs in manual mode alone; in automatic it is switched off.
        EXPECT_EQ(comp<GearBox>("Car")->enabled(), c.manual);
        EXPECT_EQ(ic->vehicleController.get(), comp<VehicleController>("Car"));
    }
}

TEST_F(ButtonIcTest, ThrottleWritesTheFlagOfTheSelectedGear) {
    struct Case {
        const char* what;
        int manuelGear;     // saved setting
        bool reverse;       // the automatic switch on reverse
        int gear;           // the manual gearbox's current gear
        // In reverse the throttle raises fren instead of gaz. This is not the brake pedal, which
        // has a flag of its own, brake.
        int gaz, fren;      // after the press
    } cases[] = {
        {"automatic, drive", 0, false, 0, 1, 0},
        {"automatic, reverse", 0, true, 0, 0, 1},
        {"automatic ignores the manual gear", 0, false, -1, 1, 0},
        {"manual, first", 1, false, 1, 1, 0},
        {"manual, fifth", 1, false, 5, 1, 0},
        {"manual, reverse", 1, false, -1, 0, 1},
        {"manual, neutral", 1, false, 0, 0, 0},
        {"manual ignores the switch", 1, true, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearShared();
        savedStore().setInt("manuelGear", c.manuelGear);
        start();
        // Vites_D is the press on the D face, and it selects reverse; the handler is named after
        // the face, not after the gear it leads to.
        if (c.reverse) ic->Vites_D();
        // Set after start() and with no frame before the press, so the set-up frame cannot change
        // the gear under test.
        GearBox::manuelGear = c.gear;
        ic->Gaz();
        EXPECT_EQ(VehicleInputBridge::gaz, c.gaz);
        EXPECT_EQ(VehicleInputBridge::fren, c.fren);
        // The release clears both flags, whichever one the press had set.
        ic->Gaz_Cek();
        EXPECT_EQ(VehicleInputBridge::gaz, 0);
        EXPECT_EQ(VehicleInputBridge::fren, 0);
    }
}

TEST_F(ButtonIcTest, SwitchFacesNameTheGearAndAHeldThrottleKeepsItsFlag) {
    start();
    EXPECT_TRUE(shown("Controls/Drive/D"));
    EXPECT_FALSE(ic->vitesDurumu);
    ic->Gaz();
    ic->Vites_D();  // reverse chosen while the throttle is held
    EXPECT_TRUE(ic->vitesDurumu);
    EXPECT_FALSE(shown("Controls/Drive/D"));
    EXPECT_TRUE(shown("Controls/Drive/R"));
    EXPECT_EQ(VehicleInputBridge::gaz, 1);  // the flag already set stays until the release
    EXPECT_EQ(VehicleInputBridge::fren, 0);
    // The gear is read at the press, so it takes a release and a new press for the throttle to
    // move from gaz to fren.
    ic->Gaz_Cek();
    ic->Gaz();
    EXPECT_EQ(VehicleInputBridge::gaz, 0);
    EXPECT_EQ(VehicleInputBridge::fren, 1);
    ic->Gaz_Cek();
    // The R face leads back to drive, the reverse of Vites_D.
    ic->Vites_R();
    EXPECT_FALSE(ic->vitesDurumu);
    EXPECT_TRUE(shown("Controls/Drive/D"));
    EXPECT_FALSE(shown("Controls/Drive/R"));
}

TEST_F(ButtonIcTest, BrakePedalLightsTheBrakeLampsAndReachesTheBridgeEachFrame) {
    start();
    // The press sets frenDurumu and lights the lamp at once. The bridge's brake flag follows in
    // the next frame, hence the steps between the checks.
    ic->Fren();
    EXPECT_TRUE(button_ic::frenDurumu);
    EXPECT_TRUE(shown("Car/stop"));
    EXPECT_EQ(VehicleInputBridge::brake, 0) << "copied by the frame, not by the press";
    step(1);
    EXPECT_EQ(VehicleInputBridge::brake, 1);
    // Throttle and brake held together: both flags stand, the bridge's rule decides.
    ic->Gaz();
    step(1);
    EXPECT_EQ(VehicleInputBridge::gaz, 1);
    EXPECT_EQ(VehicleInputBridge::brake, 1);
    VehicleInputBridge::brake = 0;  // something else writing it is overwritten next frame
    step(1);
    EXPECT_EQ(VehicleInputBridge::brake, 1);
    ic->Fren_Cek();
    // The release also needs a frame before the bridge sees it.
    step(1);
    EXPECT_FALSE(shown("Car/stop"));
    EXPECT_EQ(VehicleInputBridge::brake, 0);
    // Without brake lights the pedal still works.
    ic->stop.reset();
    ic->Fren();
    step(1);
    EXPECT_EQ(VehicleInputBridge::brake, 1);
    // Unlike the brake pedal, the handbrake writes its bridge flag directly, so no frame is
    // stepped before the checks.
    ic->El_Fren();
    EXPECT_EQ(VehicleInputBridge::elFreni, 1);
    ic->El_Fren_Cek();
    EXPECT_EQ(VehicleInputBridge::elFreni, 0);
}

TEST_F(ButtonIcTest, SteeringButtonsSetTheirHeldAndReturningFlags) {
    start();
    // The rows build on each other, as nothing is cleared between presses. sol2, set by releasing
    // left, is still true in the two right-hand rows because no steering step runs here to bring
    // the wheel back.
    struct Press {
        const char* handler;
        bool sol, sol2, sag, sag2;
    } presses[] = {
        {"Sol", true, false, false, false},
        {"Sol_Cek", false, true, false, false},
        {"Sag", false, true, true, false},
        {"Sag_Cek", false, true, false, true},
    };
    for (const Press& s : presses) {
        SCOPED_TRACE(s.handler);
        // Looked up by name, as the scene's buttons name their calls, so a handler missing from
        // the type's table fails too.
        const HandlerInfo* h = ic->type()->findHandler(s.handler);
        ASSERT_NE(h, nullptr);
        h->call(*ic, {});
        EXPECT_EQ(ok_kontrol::sol_deger, s.sol);
        EXPECT_EQ(ok_kontrol::sol_deger2, s.sol2);
        EXPECT_EQ(ok_kontrol::sag_deger, s.sag);
        EXPECT_EQ(ok_kontrol::sag_deger2, s.sag2);
    }
}

TEST_F(ButtonIcTest, SavedHornAndEngineChooseTheClipsAndBadIndexesPlayTheFirst) {
    struct Case {
        // The scene lists three horns and two engines, so the last valid indexes are 2 and 1. The
        // last row mixes a bad horn with a good engine: each falls back on its own.
        int horn, engine;
        const char* hornClip;
        const char* engineClip;
    } cases[] = {
        {0, 0, "horn_0", "engine_0"},
        {2, 1, "horn_2", "engine_1"},
        {3, 2, "horn_0", "engine_0"},  // one past the lists
        {-1, -5, "horn_0", "engine_0"},
        {99, 1, "horn_0", "engine_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horn);
        savedStore().setInt("horn", c.horn);
        savedStore().setInt("engine", c.engine);
        start();
        // The saved number is kept as it is, even 99; the fallback shows in the clip that is
        // chosen.
        EXPECT_EQ(ic->horn_index, c.horn);
        AudioSource* engine = comp<AudioSource>("Car/engine");
        // The scene gives this source "engine_loop", so a match proves that set-up replaced the
        // clip.
        EXPECT_EQ(engine->clip, c.engineClip);
        AudioSource* horn = comp<AudioSource>("Car/horn");
        // Guards the count below: with nothing pending before the press, the single one-shot must
        // be this one.
        ASSERT_TRUE(horn->pendingOneShots().empty());
        ic->CarHorn();
        ASSERT_EQ(horn->pendingOneShots().size(), 1u);
        EXPECT_EQ(horn->pendingOneShots().back().clip, c.hornClip);
        EXPECT_EQ(horn->clip, c.hornClip);
    }
    // No horn source: the button does nothing.
    ic->Horn.reset();
    ic->CarHorn();
    // Still the one-shot from the last case above, as no frame has run since; a working button
    // would have made it two.
    EXPECT_EQ(comp<AudioSource>("Car/horn")->pendingOneShots().size(), 1u);
}

TEST_F(ButtonIcTest, SetUpSetsTheMasterVolume) {
    // 0 is among the values because a muted game must stay at 0 and not be taken for a missing
    // setting.
    for (float v : {0.0f, 0.25f, 1.0f}) {
        savedStore().setFloat("sound", v);
        start();
        EXPECT_FLOAT_EQ(AudioListener::volume(), v);
    }
    savedStore().setFloat("sound", 0.5f);
    start();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
}

TEST_F(ButtonIcTest, RightSignalBlinksEveryFourTenthsOfScaledTime) {
    start();
    ic->SignalRight();
    AudioSource* tick = comp<AudioSource>("Controls/Tick");
    EXPECT_TRUE(tick->isPlaying());
    // (seconds since the press, lamp shown) — it lights at once, then flips every 0.4 s.
    struct Sample {
        // The samples lie 0.05 s, three frames, to either side of the flips at 0.4 and 0.8 and
        // just after the one at 1.2, so a frame of rounding does not change the result.
        double at;
        bool on;
    } samples[] = {{0.0, true}, {0.35, true}, {0.45, false}, {0.75, false}, {0.85, true}, {1.25, false}};
    double now = 0;
    for (const Sample& s : samples) {
        // Advances by the difference from the last sample. The first is 0, so no frame runs and
        // the lamp must have been lit by the press itself.
        seconds(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(shown("Car/sigR"), s.on);
        EXPECT_EQ(shown("Controls/Drive/imgR"), s.on);
        EXPECT_FALSE(shown("Car/sigL"));
    }
    // Paused, the blink stands still; resumed, it carries on.
    const bool before = shown("Car/sigR");
    Time::setTimeScale(0);
    seconds(2);
    EXPECT_EQ(shown("Car/sigR"), before);
    Time::setTimeScale(1);
    // One full interval, so exactly one flip falls inside it: 1.25 s becomes 1.65 s, past the flip
    // at 1.6. Had the two paused seconds counted, five more flips would have come first.
    seconds(0.4);
    EXPECT_NE(shown("Car/sigR"), before);
}

TEST_F(ButtonIcTest, SignalPressesSwitchModesAndASecondPressTurnsOff) {
    start();
    AudioSource* tick = comp<AudioSource>("Controls/Tick");
    ic->SignalRight();
    seconds(0.1);
    ic->SignalLeft();  // straight to the left: the right lamp goes dark at once
    EXPECT_FALSE(shown("Car/sigR"));
    EXPECT_FALSE(shown("Controls/Drive/imgR"));
    EXPECT_TRUE(shown("Car/sigL"));
    EXPECT_TRUE(shown("Controls/Drive/imgL"));
    EXPECT_TRUE(ic->buttonPressedLeft);
    EXPECT_FALSE(ic->buttonPressedRight);
    EXPECT_TRUE(tick->isPlaying());

    // The left mode is still on when this is pressed; the hazards must end it and darken its panel
    // image.
    ic->SignalAll();  // hazards: both lamps in step, the interior lamp on
    EXPECT_FALSE(ic->buttonPressedLeft);
    EXPECT_TRUE(ic->buttonPressedAll);
    for (double t : {0.0, 0.4, 0.8}) {
        SCOPED_TRACE(t);
        if (t > 0) seconds(0.4);
        // An exact comparison of doubles is fine here, since t holds the very literal it is
        // compared with.
        const bool on = t != 0.4;
        EXPECT_EQ(shown("Car/sigR"), on);
        EXPECT_EQ(shown("Car/sigL"), on);
        EXPECT_EQ(shown("Controls/Drive/imgAll"), on);
        // The interior lamp does not blink; it is lit in the dark phase at 0.4 s too.
        EXPECT_TRUE(shown("Car/inside"));
        EXPECT_FALSE(shown("Controls/Drive/imgL"));
    }
    ic->SignalAll();  // off again: everything dark and the tick paused
    // A second covers two blink intervals, so a blink that survived the press would have had time
    // to light a lamp again.
    seconds(1);
    for (const char* p : {"Car/sigR", "Car/sigL", "Car/inside", "Controls/Drive/imgR",
                          "Controls/Drive/imgL", "Controls/Drive/imgAll"})
        EXPECT_FALSE(shown(p)) << p;
    EXPECT_FALSE(ic->buttonPressedAll);
    EXPECT_TRUE(tick->isPaused());
    // No coroutine may be left running, not even one that has stopped touching the lamps.
    EXPECT_EQ(engine().runningRoutines(), 0u);
}

TEST_F(ButtonIcTest, WipersSweepToEightyAndBackAndWiperOffParksThem) {
    start();
    GameObject* left = at("Car/wiperL");
    GameObject* right = at("Car/wiperR");
    ic->WiperOn();
    // Euler angles read back from 0 up to 360, so a tilt of -32 degrees shows as 328.
    EXPECT_NEAR(left->transform().localEulerAngles().x, 360 - 32, 0.01);
    // One tween for each wiper; more would fight over the same angle.
    EXPECT_EQ(Tween::count(left), 1u);
    EXPECT_EQ(Tween::count(right), 1u);
    // Linear, one second each way: (seconds, local z).
    struct Sample {
        // The sweep covers 80 degrees a second: 40 at 0.5 s, the end at 1.0 s, back to 0 at 2.0 s,
        // then up again.
        double at;
        float z;
    } samples[] = {{0.5, 40}, {1.0, 80}, {1.5, 40}, {2.0, 0}, {2.5, 40}};
    double now = 0;
    for (const Sample& s : samples) {
        seconds(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        for (GameObject* w : {left, right}) {
            float z = w->transform().localEulerAngles().z;
            // Folds the angle around zero, so that 359.9 becomes -0.1 and compares as close to 0.
            if (z > 180) z -= 360;
            // A frame moves the blade about 1.33 degrees (80 / 60), so 1.5 allows for being one
            // frame off.
            EXPECT_NEAR(z, s.z, 1.5f);
        }
    }
    // Called at 40 degrees, in mid-sweep, so the blades have a real way to go back.
    ic->WiperOff();
    seconds(1.05);
    for (GameObject* w : {left, right}) {
        float z = w->transform().localEulerAngles().z;
        EXPECT_NEAR(z > 180 ? z - 360 : z, 0, 0.01);
        EXPECT_EQ(Tween::count(w), 0u) << "the ping-pong was replaced and the park has ended";
    }
    ic->WiperOn();
    // Takes effect without a frame: the sweep just started is gone and the tilt is -44 degrees,
    // read as 316.
    ic->ResetWiper();
    EXPECT_EQ(Tween::count(left), 0u);
    EXPECT_NEAR(right->transform().localEulerAngles().x, 360 - 44, 0.01);
}

TEST_F(ButtonIcTest, AssistTogglesSetTheCarsFlags) {
    start();
    VehicleController* vc = comp<VehicleController>("Car");
    struct Case {
        const char* handler;
        // Each row gives all four flags after its handler, on top of the rows before it, so a
        // handler that touches a flag it should leave alone is caught. ESP moves the steering
        // limit and the steering assist together.
        bool tcs, abs, limit, assist;
    } cases[] = {
        {"TCSoff", false, true, true, true},
        {"ABSoff", false, false, true, true},
        {"ESPoff", false, false, false, false},
        {"TCSon", true, false, false, false},
        {"ESPon", true, false, true, true},
        {"ABSon", true, true, true, true},
    };
    const ComponentType* type = ic->type();
    ASSERT_NE(type, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        const HandlerInfo* h = type->findHandler(c.handler);
        ASSERT_NE(h, nullptr);
        h->call(*ic, {});
        EXPECT_EQ(vc->tractionControl, c.tcs);
        EXPECT_EQ(vc->brakeAssist, c.abs);
        EXPECT_EQ(vc->steeringLimit, c.limit);
        EXPECT_EQ(vc->steeringAssist, c.assist);
    }
}

TEST_F(ButtonIcTest, PauseStopsTimeAndSoundAndContinueResumes) {
    start();
    const double fixedBefore = engine().clock().fixedTime;
    ic->Pause();
    EXPECT_TRUE(shown("Controls/PausePanel"));
    EXPECT_FALSE(shown("Controls/Drive"));
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_EQ(Time::timeScale(), 0);
    // Frames go on while paused; it is the scaled time, and with it the physics clock, that stands
    // still.
    step(30);
    EXPECT_EQ(engine().clock().fixedTime, fixedBefore) << "no physics step while paused";
    ic->Continue();
    EXPECT_FALSE(shown("Controls/PausePanel"));
    EXPECT_TRUE(shown("Controls/Drive"));
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(Time::timeScale(), 1);
    // A few frames, so that the fixed clock has room for at least one step.
    step(3);
    EXPECT_GT(engine().clock().fixedTime, fixedBefore);
    // Without a pause panel, closing the pause does nothing at all.
    ic->Pause();
    ic->pauseObje.reset();
    // Called while paused with the panel gone: time stays at 0 and the controls stay hidden, as
    // the lines below check.
    ic->pause_function();
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_FALSE(shown("Controls/Drive"));
}

TEST_F(ButtonIcTest, TogglePauseFlipsOnlyTheTimeScale) {
    start();
    ic->Pause();
    // (time scale, pause_degeri) after each TogglePause; the panel stays open throughout.
    struct After {
        float scale;
        // The toggle follows its own flag, not the current scale. Pause() has already set the
        // scale to 0 but left the flag false, so the first call raises the flag and writes 0
        // again; only the second one lets time run.
        bool flag;
    } sequence[] = {{0, true}, {1, false}, {0, true}};
    for (const After& a : sequence) {
        ic->TogglePause();
        EXPECT_EQ(Time::timeScale(), a.scale);
        EXPECT_EQ(ic->pause_degeri, a.flag);
        EXPECT_TRUE(shown("Controls/PausePanel"));
        EXPECT_FALSE(shown("Controls/Drive"));
        EXPECT_TRUE(AudioListener::pause());
    }
    ic->Continue();
    // Cleared by Continue, so the next TogglePause freezes time again instead of resuming it.
    EXPECT_FALSE(ic->pause_degeri);
}

TEST_F(ButtonIcTest, HeldThrottleIsLetGoByThePauseAndByAReload) {
    start();
    GameObject* gaz = at("Controls/Drive/Gaz");
    // Pressed through the event system and not by calling Gaz(), so that pointer 1000 really holds
    // the button and something is there to let go.
    ASSERT_TRUE(EventSystem::pointerDown(*gaz, 1000));
    EXPECT_EQ(VehicleInputBridge::gaz, 1);
    ic->Pause();  // hides the panel the held pedal is on
    // Checked before a frame is stepped: the release has to happen within Pause() itself.
    EXPECT_EQ(VehicleInputBridge::gaz, 0);
    ic->Continue();
    step(2);
    EXPECT_EQ(VehicleInputBridge::gaz, 0) << "the resumed run starts with the pedal up";

    ASSERT_TRUE(EventSystem::pointerDown(*at("Controls/Drive/Gaz"), 1000));
    EXPECT_EQ(VehicleInputBridge::gaz, 1);
    ic->TogglePause();  // time frozen, then the scene reloaded
    // An empty name reloads the current scene, as the name check below shows.
    ic->LoadScene("", false);
    // The load is carried out by these frames. From here on ic and gaz point into the old scene,
    // so the checks use the engine and static state alone.
    step(2);
    EXPECT_EQ(engine().scene().name(), "controls");
    EXPECT_EQ(VehicleInputBridge::gaz, 0);
    EXPECT_EQ(Time::timeScale(), 1) << "the new run does not start frozen";
    // The pointer must not go on holding a button of the scene that was unloaded.
    EXPECT_EQ(EventSystem::pressedBy(1000), nullptr);
}

TEST(OkKontrol, ButtonsTurnTheWheelAtSixHundredAndReturnExactlyToTheCentre) {
    struct Case {
        const char* what;
        // Left is positive. A step turns 600 * dt, here 60 degrees, and stops at 500 either way:
        // 490 + 60 gives 500. Returning, 30 - 60 would pass the centre, so the angle is set to 0
        // and the returning flag drops; from 100 it reaches 40 and the flag stays for the next
        // step.
        float angle;
        bool sol, sol2, sag, sag2;
        float dt;
        float angleAfter;
        bool sol2After, sag2After;
    } cases[] = {
        {"left held", 0, true, false, false, false, 0.1f, 60, false, false},
        {"left held at the lock", 490, true, false, false, false, 0.1f, 500, false, false},
        {"left returning", 100, false, true, false, false, 0.1f, 40, true, false},
        {"left returning lands on 0", 30, false, true, false, false, 0.1f, 0, false, false},
        {"right held", 0, false, false, true, false, 0.1f, -60, false, false},
        {"right held at the lock", -450, false, false, true, false, 0.1f, -500, false, false},
        {"right returning lands on 0", -30, false, false, false, true, 0.1f, 0, false, false},
        {"both held cancel", 50, true, false, true, false, 0.1f, 50, false, false},
        {"idle keeps the angle", 120, false, false, false, false, 0.1f, 120, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row writes the angle and all four flags, so nothing carries over from the row
        // before.
        steer::wheelAngle = c.angle;
        ok_kontrol::sol_deger = c.sol;
        ok_kontrol::sol_deger2 = c.sol2;
        ok_kontrol::sag_deger = c.sag;
        ok_kontrol::sag_deger2 = c.sag2;
        ok_kontrol::step(c.dt);
        EXPECT_NEAR(steer::wheelAngle, c.angleAfter, 1e-3);
        EXPECT_EQ(ok_kontrol::sol_deger2, c.sol2After);
        EXPECT_EQ(ok_kontrol::sag_deger2, c.sag2After);
    }
    // The last row leaves the wheel at 120, which would otherwise stay for the tests that follow.
    clearShared();
}

TEST(OkKontrol, HoldingLeftReachesFullLockInFiveSixthsOfASecond) {
    clearShared();
    ok_kontrol::sol_deger = true;
    int frames = 0;
    // Ten degrees a frame makes 500 / 10 = 50 frames. The cap of 1000 ends the loop if the wheel
    // never gets there, so a failure shows as a wrong count and not as a hang.
    while (steer::wheelAngle < 500 && frames < 1000) {
        ok_kontrol::step(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    // One step more while still held: the angle must stay at 500 and not go on to 510.
    ok_kontrol::step(1.0f / 60);
    EXPECT_FLOAT_EQ(steer::wheelAngle, 500);
    ok_kontrol::sol_deger = false;
    ok_kontrol::sol_deger2 = true;
    frames = 0;
    // Waits for the returning flag instead of the angle, so it also shows that the flag drops in
    // the same frame in which the wheel reaches the centre.
    while (ok_kontrol::sol_deger2 && frames < 1000) {
        ok_kontrol::step(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 50);
    EXPECT_FLOAT_EQ(steer::wheelAngle, 0);
    clearShared();
}

}  // namespace
}  // namespace kd::test
