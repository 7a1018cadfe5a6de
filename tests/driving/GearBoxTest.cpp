// The manual gearbox on the player's car with the shipped gear lever beside it on a canvas: what
// each gear does, the ends of the range, the downshift brake's timing, the layout for the wheel on
// the right, the lever's buttons and knob drag, and the lever's hint.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "driving/GearBox.h"
#include "driving/GearLever.h"
#include "driving/GearTutor.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleAudio.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// The car as the play scenes place it, on flat ground, and the lever on a canvas.
const char* kScene = R"({"objects": [
  {"name": "Ground", "components": [{"type": "BoxCollider", "size": [400, 1, 400], "center": [0, -0.5, 0]}]},
  {"template": "Car_0", "name": "Car_0", "position": [0, 0.7, 0]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"template": "GearLever", "position": [-105, 400]}]}
]})";

// Gear ratios of the shipped car by slot; the expected ratios below are worked from them.
constexpr float kRatios[] = {3.2f, 1.0f, 3.3f, 2.0f, 1.4f, 1.05f, 0.82f};
// The shift tests expect wheelsToEngineRatio to be this times the gear's own ratio: first gives
// 3.7 x 3.3 = 12.21, reverse 3.7 x 3.2 = 11.84.
constexpr float kFinalDrive = 3.7f;
// Slot objects in the same order as kRatios. The index is the gear plus one, so reverse (-1) is 0,
// neutral is 1 and fifth is 6.
const char* kSlots[] = {"R", "N", "1", "2", "3", "4", "5"};

// Gives each test an empty in-memory store and a known gear afterwards. Tests that need a saved
// setting write it before load(), because the scene's components read it as they start.
class GearBoxFixture : public UiFixture {
protected:
    GearBoxFixture() {
        // Installed before a scene is loaded, so the "control" and "gearHint" keys are unset
        // unless a test writes them. The store it replaces is kept for the destructor.
        previous_ = installSavedStore(makeMemoryStore());
        engine().setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
    }
    ~GearBoxFixture() override {
        // The gear is static and outlives the scene, so it would otherwise carry over into the
        // next test.
        GearBox::manuelGear = 0;
        installSavedStore(std::move(previous_));
    }

    /// Loads the scene, then switches the gearbox on as the controls do, and runs its start.
    void load(bool enable = true) {
        // A test may call load() more than once, so the pointers below are looked up afresh after
        // each scene load.
        loadScene("gears", kScene);
        car = at("Car_0");
        // ASSERT macros return from the enclosing function, which is why load() must stay void.
        // This one also keeps the component lookups below from going through a null car.
        ASSERT_NE(car, nullptr);
        box = car->getComponent<GearBox>();
        vc = car->getComponent<VehicleController>();
        audio = car->getComponent<VehicleAudio>();
        lever = comp<GearLever>("Canvas/GearLever");
        knob = comp<RectTransform>("Canvas/GearLever/Knob");
        ASSERT_TRUE(box && vc && audio && lever && knob);
        ASSERT_FALSE(box->enabled()) << "the car comes with the gearbox off";
        if (enable) box->setEnabled(true);
        step(1);
    }
    // Place of slot s in one layout, "Slots" or "SlotsLeft". A missing object is recorded as a
    // failure and gives the zero vector, so the test goes on instead of dereferencing null.
    Vec2 slot(const std::string& group, int s) {
        RectTransform* r = comp<RectTransform>("Canvas/GearLever/" + group + "/" + kSlots[s]);
        EXPECT_NE(r, nullptr) << group << "/" << kSlots[s];
        return r ? r->anchoredPosition() : Vec2{};
    }
    // Runs s seconds at 60 steps each, rounded up. The small subtraction keeps floating-point
    // error from adding a step: 1.05 - 0.95 comes out slightly above 0.1, whose 6.000000000000005
    // steps would otherwise round up to 7.
    void seconds(double s) { step(static_cast<int>(std::ceil(s * 60 - 1e-9))); }
    bool reversingLight() { return at("Car_0/lamp_reverse")->activeSelf(); }
    Vec2 centreOf(const std::string& path) { return rectOf(path).center(); }
    // The centre is read once, before the finger goes down, so down and up land on the same point
    // even if the control moves or hides in between.
    void tap(const std::string& path) {
        const Vec2 p = centreOf(path);
        touch("down", 1, p);
        touch("up", 1, p);
    }

    // Non-owning pointers into the scene, null until load() has run.
    GameObject* car = nullptr;
    GearBox* box = nullptr;
    VehicleController* vc = nullptr;
    VehicleAudio* audio = nullptr;
    GearLever* lever = nullptr;
    RectTransform* knob = nullptr;

private:
    // Owns the store that was installed before the test until the destructor hands it back.
    std::unique_ptr<SavedStore> previous_;
};

TEST_F(GearBoxFixture, StartsInNeutralWithTheLeversSlotsAndKnob) {
    GearBox::manuelGear = 3;  // left over from another scene
    load();
    EXPECT_EQ(GearBox::manuelGear, 0);
    EXPECT_FLOAT_EQ(vc->maxForwardSpeed, 0) << "no forward drive before the first upshift";
    EXPECT_EQ(box->m_vehicle.get(), vc);
    EXPECT_EQ(box->m_vehicleAudio.get(), audio);
    EXPECT_TRUE(audio->isManuel);
    EXPECT_EQ(audio->gear, 0);
    // kScene places the car and the lever as two separate templates and writes no link between
    // them, so the knob and both sets of slots have to be found when the scene runs.
    EXPECT_EQ(box->gearImage.get(), knob);
    ASSERT_EQ(box->gearTransforms.size(), 7u);
    ASSERT_EQ(box->gearTransformsLeft.size(), 7u);
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(box->gearTransforms[s].get(),
                  comp<RectTransform>(std::string("Canvas/GearLever/Slots/") + kSlots[s]))
            << s;
        EXPECT_EQ(box->gearTransformsLeft[s].get(),
                  comp<RectTransform>(std::string("Canvas/GearLever/SlotsLeft/") + kSlots[s]))
            << s;
    }
    EXPECT_EQ(knob->anchoredPosition(), slot("Slots", 1));
    EXPECT_FALSE(reversingLight());
}

// Sets the gear directly and calls SimulateShift(), so each row tests one gear on its own, without
// the brake that ShiftDown() adds or the gears in between.
TEST_F(GearBoxFixture, EachGearSetsLimitsRatioKnobLightAndSoundGear) {
    load();
    // Negative so that it cannot be mistaken for a real limit: neutral's forward limit is a
    // genuine 0.
    constexpr float kKeep = -1;  // the limit stays as it was
    struct Row {
        int gear;
        float forward, reverse;  // km/h
        int slot;
        bool light;
    } rows[] = {
        // clang-format off
        {-1, kKeep, 40, 0, true},   // reverse
        {0, 0, kKeep, 1, false},    // neutral: no forward drive
        {1, 46, kKeep, 2, false},
        {2, 78, kKeep, 3, false},
        {3, 126, kKeep, 4, false},
        {4, 172, kKeep, 5, false},
        {5, 200, kKeep, 6, false},
        // clang-format on
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gear);
        vc->maxForwardSpeed = 333;  // marks to see which limit a gear leaves alone
        vc->maxReverseSpeed = 77;
        // The lamp starts in the opposite state, so the check below passes only if the gear itself
        // switched it: lit before neutral, dark before reverse.
        at("Car_0/lamp_reverse")->setActive(!r.light);
        GearBox::manuelGear = r.gear;
        box->SimulateShift();
        EXPECT_FLOAT_EQ(vc->maxForwardSpeed, r.forward == kKeep ? 333 : r.forward);
        EXPECT_FLOAT_EQ(vc->maxReverseSpeed, r.reverse == kKeep ? 77 : r.reverse);
        EXPECT_NEAR(audio->settings.wheelsToEngineRatio, kFinalDrive * kRatios[r.slot], 1e-4);
        EXPECT_EQ(audio->gear, r.gear);
        EXPECT_EQ(knob->anchoredPosition(), slot("Slots", r.slot));
        EXPECT_EQ(reversingLight(), r.light);
    }
}

// Two upshifts first give a known state to hold on to: second gear, limit 78 and ratio 3.7 x 2.0 =
// 7.4.
TEST_F(GearBoxFixture, AGearOutsideTheRangeChangesNothing) {
    load();
    box->ShiftUp();
    box->ShiftUp();  // second
    const Vec2 knobAt = knob->anchoredPosition();
    const float ratio = audio->settings.wheelsToEngineRatio;
    // -2 and 6 lie just outside the two ends of the range -1 to 5, and 99 lies far beyond it.
    for (int gear : {-2, 6, 99}) {
        SCOPED_TRACE(gear);
        GearBox::manuelGear = gear;
        box->SimulateShift();
        EXPECT_FLOAT_EQ(vc->maxForwardSpeed, 78);
        // Reverse has not been engaged in this test, so the limit is still 30 and not reverse's
        // 40.
        EXPECT_FLOAT_EQ(vc->maxReverseSpeed, 30);
        EXPECT_EQ(audio->gear, 2);
        EXPECT_FLOAT_EQ(audio->settings.wheelsToEngineRatio, ratio);
        EXPECT_EQ(knob->anchoredPosition(), knobAt);
    }
}

TEST_F(GearBoxFixture, TheEndsOfTheRangeHoldAndApplyAgain) {
    load();
    for (int i = 0; i < 5; ++i) box->ShiftUp();
    ASSERT_EQ(GearBox::manuelGear, 5);
    // A value that no gear sets, so a return to 200 shows that the refused upshift still applied
    // fifth.
    vc->maxForwardSpeed = 10;
    box->ShiftUp();
    EXPECT_EQ(GearBox::manuelGear, 5);
    EXPECT_FLOAT_EQ(vc->maxForwardSpeed, 200) << "fifth is applied again";
    // 0.015 is the car's value before its first downshift. A finished brake leaves 0.02 instead,
    // so this check has to come before the downshifts below.
    EXPECT_FLOAT_EQ(vc->rollingResistance, 0.015f) << "an upshift does not brake";

    // Six steps lead from fifth (5) through neutral to reverse (-1).
    for (int i = 0; i < 6; ++i) box->ShiftDown();
    ASSERT_EQ(GearBox::manuelGear, -1);
    // Longer than the brake's one second, so the raised resistance read at the end can only come
    // from the downshift made at the end of the range.
    seconds(1.2);
    vc->maxReverseSpeed = 10;
    box->ShiftDown();
    EXPECT_EQ(GearBox::manuelGear, -1);
    EXPECT_FLOAT_EQ(vc->maxReverseSpeed, 40) << "reverse is applied again";
    EXPECT_GE(vc->rollingResistance, 0.22f) << "and still slows the car";
}

TEST_F(GearBoxFixture, ReverseFromNeutralAndBack) {
    load();
    box->ShiftDown();
    EXPECT_EQ(GearBox::manuelGear, -1);
    EXPECT_FLOAT_EQ(vc->maxReverseSpeed, 40);
    EXPECT_TRUE(reversingLight());
    EXPECT_EQ(audio->gear, -1);
    // Going from neutral into reverse counts as a downshift and brakes like the others.
    EXPECT_GE(vc->rollingResistance, 0.22f);

    box->ShiftUp();
    EXPECT_EQ(GearBox::manuelGear, 0);
    EXPECT_FALSE(reversingLight());
    EXPECT_FLOAT_EQ(vc->maxReverseSpeed, 40) << "neutral leaves the reverse limit";
    EXPECT_FLOAT_EQ(vc->maxForwardSpeed, 0);
}

// The second downshift does not restart the clock. The first one's brake ends a second after it
// and drops the resistance to 0.02, although the second downshift came only half a second earlier.
TEST_F(GearBoxFixture, TheFirstOfTwoDownshiftsEndsTheBrakeOneSecondAfterIt) {
    load();
    for (int i = 0; i < 4; ++i) box->ShiftUp();
    ASSERT_FLOAT_EQ(vc->rollingResistance, 0.015f);
    box->ShiftDown();
    // Raised in steps of 0.005 from where it was until it is no longer below 0.22.
    EXPECT_GE(vc->rollingResistance, 0.22f);
    // The overshoot stays below one step. From 0.015 it takes about 41 steps of 0.005 to reach
    // 0.22.
    EXPECT_LT(vc->rollingResistance, 0.22f + 0.005f);
    seconds(0.5);
    box->ShiftDown();
    EXPECT_GE(vc->rollingResistance, 0.22f);
    struct Check {
        // The last two times lie on either side of 1.5 s, one second after the second downshift,
        // and show that its own end changes nothing more.
        double at;  // s after the first downshift
        bool raised;
    } checks[] = {{0.75, true}, {0.95, true}, {1.05, false}, {1.45, false}, {1.6, false}};
    // Time since the first downshift, of which half a second has already run. Each row steps only
    // the difference, so the first runs 0.25 s, or 15 steps.
    double now = 0.5;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.at);
        seconds(c.at - now);
        now = c.at;
        if (c.raised)
            EXPECT_GE(vc->rollingResistance, 0.22f);
        else
            EXPECT_FLOAT_EQ(vc->rollingResistance, 0.02f);
    }
}

TEST_F(GearBoxFixture, NeutralCoastsAfterTheDownshiftBrake) {
    load();
    seconds(1);  // settled on its wheels
    box->ShiftUp();
    box->ShiftUp();
    auto* rb = car->getComponent<Rigidbody>();
    // 20 m/s is 72 km/h, which is under second gear's limit of 78 but well over first's 46.
    rb->setVelocity(car->transform().forward() * 20);
    // Each wheel is spun to speed over radius, so it rolls along with the body. Wheels left at
    // their old speed would slip and cost the car speed that has nothing to do with the gearbox.
    for (int i = 0; i < vc->wheelCount(); ++i)
        vc->wheel(i)->angularVelocity = 20 / vc->wheel(i)->radius;
    step(1);
    box->ShiftDown();  // first: below the car's speed
    box->ShiftDown();  // neutral in the same frame
    // Just over the brake's one second, so the speed read next is where the coasting begins.
    seconds(1.1);
    const float braked = vc->forwardSpeed;
    // The same 1.2 m/s separates both cases: the brake must cost more than that in 1.1 s, and
    // coasting less than that in the 2 s after it.
    EXPECT_LT(braked, 20 - 1.2f) << "the downshift brake slowed the car";
    seconds(2);
    // Rolling and air drag alone: a few tenths of a m/s each second, no engine braking to a stop.
    EXPECT_GT(vc->forwardSpeed, braked - 1.2f);
    // Neutral's forward limit is 0, yet the car still rolls at over 10 m/s: the limit withholds
    // drive and does not hold the car still.
    EXPECT_GT(vc->forwardSpeed, 10);
}

// Denemeler() raises the resistance as a downshift does and lets it fall back after the same
// second, but leaves the gear alone.
TEST_F(GearBoxFixture, DenemelerSlowsDownWithoutShifting) {
    load();
    box->ShiftUp();
    box->Denemeler();
    EXPECT_EQ(GearBox::manuelGear, 1);
    EXPECT_GE(vc->rollingResistance, 0.22f);
    seconds(1.1);
    EXPECT_FLOAT_EQ(vc->rollingResistance, 0.02f);
}

TEST_F(GearBoxFixture, TheWheelOnTheRightUsesTheLeftPlacesFromTheFirstShift) {
    // Saved before load(), because the layout is chosen while the scene starts.
    savedStore().setInt("control", 1);
    load();
    // A precondition: if both layouts had first gear in the same place, the knob checks below
    // could not tell them apart.
    ASSERT_NE(slot("Slots", 2), slot("SlotsLeft", 2)) << "the shipped layouts differ";
    // gearTransforms itself now holds the left places, so shifts move the knob there.
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(box->gearTransforms[s].get(),
                  comp<RectTransform>(std::string("Canvas/GearLever/SlotsLeft/") + kSlots[s]))
            << s;
    EXPECT_EQ(knob->anchoredPosition(), slot("SlotsLeft", 1))
        << "the lever puts the knob on its own neutral";
    EXPECT_TRUE(at("Canvas/GearLever/SlotsLeft")->activeSelf());
    EXPECT_FALSE(at("Canvas/GearLever/Slots")->activeSelf());
    box->ShiftUp();
    EXPECT_EQ(knob->anchoredPosition(), slot("SlotsLeft", 2));
    // From first through neutral to reverse, which is slot 0.
    box->ShiftDown();
    box->ShiftDown();
    EXPECT_EQ(knob->anchoredPosition(), slot("SlotsLeft", 0));
}

TEST_F(GearBoxFixture, TheLeversButtonsShiftTheCarsGearBox) {
    load();
    tap("Canvas/GearLever/GearUp");
    tap("Canvas/GearLever/GearUp");
    EXPECT_EQ(GearBox::manuelGear, 2);
    EXPECT_FLOAT_EQ(vc->maxForwardSpeed, 78);
    tap("Canvas/GearLever/GearDown");
    EXPECT_EQ(GearBox::manuelGear, 1);
    EXPECT_GE(vc->rollingResistance, 0.22f);
}

TEST_F(GearBoxFixture, TheLeverDoesNothingWhileTheGearBoxIsOff) {
    load(false);
    // Set by hand because the box's start, which zeroes the gear in the other tests, is not
    // brought about by load(false).
    GearBox::manuelGear = 0;
    tap("Canvas/GearLever/GearUp");
    EXPECT_EQ(GearBox::manuelGear, 0);
    EXPECT_FLOAT_EQ(vc->maxForwardSpeed, 200) << "the automatic's limit";
    EXPECT_FALSE(audio->isManuel);
}

TEST_F(GearBoxFixture, SwitchedOffTheEngineNoteGoesBackToItsOwnGears) {
    // The ratio of freshly made settings, which the audio must return to once the box is switched
    // off.
    const float own = VehicleAudioSettings{}.wheelsToEngineRatio;
    load();
    box->ShiftUp();
    // Makes sure first gear's 12.21 really differs from the default, or the last check would prove
    // nothing.
    ASSERT_NE(audio->settings.wheelsToEngineRatio, own);
    box->setEnabled(false);
    EXPECT_FALSE(audio->isManuel);
    EXPECT_FLOAT_EQ(audio->settings.wheelsToEngineRatio, own);
}

// The drags run one after another in the same scene, so each starts in the gear the one before it
// left: the nudge starts from third, and "past fifth" starts from reverse.
TEST_F(GearBoxFixture, ADroppedKnobShiftsStepByStepToTheNearestSlot) {
    load();
    // Touches are in screen pixels and anchored positions in canvas units. The knob's height in
    // both gives the factor between them.
    const float pxPerUnit = rectOf("Canvas/GearLever/Knob").height / knob->sizeDelta.y;
    struct Drag {
        const char* what;
        int toSlot;   // slot the finger ends nearest to
        float past;   // canvas units beyond that slot's place (less than half the spacing of 32)
        int gear;     // gear after the drop
        bool braked;  // a downshift on the way
    } drags[] = {
        {"N to third", 4, 12, 3, false},
        {"a nudge falls back", 4, -12, 3, false},
        {"third to reverse", 0, -10, -1, true},
        {"past fifth is fifth", 6, 200, 5, false},
        {"below reverse is reverse", 0, -200, -1, true},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        // Without the wait, the brake from "third to reverse" would still be on when "past fifth
        // is fifth" expects none.
        seconds(1.1);  // earlier brakes over
        const float from = knob->anchoredPosition().y;
        // The nudge ends 12 units below third. With slots 32 apart that is still nearer to third
        // than to second, so the knob falls back.
        const float to = slot("Slots", d.toSlot).y + d.past;
        const Vec2 start = centreOf("Canvas/GearLever/Knob");
        touch("down", 3, start);
        // A few movement events, as a finger gives.
        for (int i = 1; i <= 4; ++i)
            touch("move", 3, {start.x, start.y + (to - from) * pxPerUnit * i / 4});
        // Read before the finger lifts, because the drop moves the knob onto a slot and would hide
        // whether it had left the gate.
        const float held = knob->anchoredPosition().y;
        touch("up", 3, {start.x, start.y + (to - from) * pxPerUnit});
        EXPECT_EQ(GearBox::manuelGear, d.gear);
        EXPECT_EQ(knob->anchoredPosition(), slot("Slots", d.gear + 1));
        // Only drags that shift down raise the resistance. Dragging up leaves it at 0.015, or at
        // 0.02 once an earlier brake has ended.
        EXPECT_EQ(vc->rollingResistance >= 0.22f, d.braked);
        const float lowest = slot("Slots", 0).y, highest = slot("Slots", 6).y;
        EXPECT_GE(held, lowest - 1e-3f) << "the knob stays in the gate";
        EXPECT_LE(held, highest + 1e-3f);
    }
}

TEST_F(GearBoxFixture, TheKnobFollowsTheFingerBeforeItIsDropped) {
    load();
    const float pxPerUnit = rectOf("Canvas/GearLever/Knob").height / knob->sizeDelta.y;
    const Vec2 start = centreOf("Canvas/GearLever/Knob");
    const float y0 = knob->anchoredPosition().y;
    touch("down", 2, start);
    // 30 of the 32 units to the next slot: nearer to first than to neutral, so letting go shifts
    // up once.
    touch("move", 2, {start.x, start.y + 30 * pxPerUnit});
    EXPECT_NEAR(knob->anchoredPosition().y, y0 + 30, 0.01);
    EXPECT_EQ(GearBox::manuelGear, 0) << "nothing shifts while held";
    touch("up", 2, {start.x, start.y + 30 * pxPerUnit});
    EXPECT_EQ(GearBox::manuelGear, 1);
}

// ---- the hint ----

TEST_F(GearBoxFixture, TheHintShowsUntilDismissedOnce) {
    load();
    GameObject* hint = at("Canvas/GearLever/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getComponent<GearTutor>()->prefsName, "gearHint");
    EXPECT_TRUE(hint->activeInHierarchy());
    tap("Canvas/GearLever/Hint/HintOk");
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(savedStore().getInt("gearHint", 0), 1);
    // The second load keeps the same store, so the new scene finds the saved 1 as a later scene
    // would.
    load();
    EXPECT_FALSE(at("Canvas/GearLever/Hint")->activeSelf()) << "not again in the next scene";
}

// The hint hides only for a saved value of exactly 1. No key, 0, 2 and -1 all leave it showing.
TEST_F(GearBoxFixture, OnlyASavedOneHidesTheHint) {
    struct Row {
        bool saved;
        int value;
        bool shown;
    } rows[] = {
        {false, 0, true}, {true, 0, true}, {true, 1, false}, {true, 2, true}, {true, -1, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        // A fresh store for each row, so a value saved by the row before cannot leak into this
        // one. The store returned here is dropped, while the one from before the test stays in
        // previous_.
        installSavedStore(makeMemoryStore());
        if (r.saved) savedStore().setInt("gearHint", r.value);
        load();
        EXPECT_EQ(at("Canvas/GearLever/Hint")->activeSelf(), r.shown);
    }
}

TEST_F(GearBoxFixture, AHiddenHintLooksAgainEachTimeItIsShown) {
    load();
    GameObject* hint = at("Canvas/GearLever/Hint");
    hint->setActive(false);
    savedStore().setInt("gearHint", 1);  // dismissed elsewhere meanwhile
    // The hint looks at the store as it becomes active and hides itself again within this call, so
    // no step is needed before the check.
    hint->setActive(true);
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
}  // namespace kd::test
