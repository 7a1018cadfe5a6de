// The wheel among other fingers and outside input: a finger on the wheel and one on the throttle
// at once, each by its own id; losing the focus lets go of both; bad touch ids and floods of
// fingers are ignored safely; and on a desktop the steer axis turns the wheel and tilts.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "tests/driving/SteerFixture.h"

namespace kd::test {
namespace {

class SteerInputTest : public SteerFixture {
protected:
    ~SteerInputTest() override { Input::setAcceleration({0, 0, -1}); }
    bool gazPressed(int finger) {
        Selectable* s = EventSystem::pressedBy(finger);
        return s && s->gameObject().name() == "Gaz";
    }
};

TEST_F(SteerInputTest, OneFingerSteersWhileAnotherHoldsTheThrottle) {
    loadPlay();
    // Both go down in one frame; each is followed by its own id.
    Input::touchDown(0, around(0));
    Input::touchDown(1, gazCentre());
    step(1);
    ASSERT_TRUE(steer::wheelBeingHeld);
    EXPECT_EQ(wheel().touchId, 0);
    EXPECT_TRUE(gazPressed(1));
    EXPECT_EQ(events(), (std::vector<std::string>{"Down 1"}));
    // The throttle finger slides a little while the wheel finger turns a quarter.
    Input::touchMove(1, gazCentre() + Vec2{8, -5});
    Input::touchMove(0, around(45));
    step(1);
    touch("move", 0, around(90));
    EXPECT_NEAR(steer::wheelAngle, -90, 1e-3);
    EXPECT_TRUE(gazPressed(1));
    // Lifting the throttle finger leaves the wheel held and turned.
    touch("up", 1, gazCentre());
    EXPECT_EQ(events(), (std::vector<std::string>{"Down 1", "Up 1", "Hit 1"}));
    EXPECT_TRUE(steer::wheelBeingHeld);
    touch("move", 0, around(135));
    EXPECT_NEAR(steer::wheelAngle, -135, 1e-3);
    // Pressing the throttle again with a new finger does not disturb the wheel.
    touch("down", 2, gazCentre());
    EXPECT_TRUE(gazPressed(2));
    EXPECT_NEAR(steer::wheelAngle, -135, 1e-3);
    touch("up", 0, around(135));
    EXPECT_FALSE(steer::wheelBeingHeld);
    EXPECT_TRUE(gazPressed(2)) << "the wheel's lift is not the throttle's";
    touch("up", 2, gazCentre());
}

TEST_F(SteerInputTest, LosingTheFocusCancelsEveryFinger) {
    loadPlay();
    Input::touchDown(0, around(0));
    Input::touchDown(1, gazCentre());
    step(1);
    touch("move", 0, around(60));
    ASSERT_TRUE(steer::wheelBeingHeld);
    ASSERT_TRUE(gazPressed(1));
    events().clear();
    Input::cancelTouches();
    step(1);
    EXPECT_FALSE(steer::wheelBeingHeld);
    EXPECT_FALSE(gazPressed(1));
    EXPECT_EQ(events(), (std::vector<std::string>{"Up 1"})) << "let go, and no click";
    ASSERT_EQ(Input::touchCount(), 2);
    for (const Touch& t : Input::touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    step(1);
    EXPECT_EQ(Input::touchCount(), 0);
    // The wheel returns, and the ids are free for the next fingers.
    step(30);
    EXPECT_EQ(steer::wheelAngle, 0.0f);
    touch("down", 0, around(0));
    EXPECT_TRUE(steer::wheelBeingHeld);
    touch("up", 0, around(0));
}

TEST_F(SteerInputTest, ACancelRightAfterADownIsSeenAfterTheDown) {
    loadPlay();
    struct Case {
        const char* what;
        bool downBefore;  // the finger went down in an earlier frame
    } cases[] = {{"a finger down before the cancel", true}, {"a finger down in the same frame", false}};
    for (const Case& c : cases) {
        events().clear();
        if (c.downBefore) touch("down", 1, gazCentre());
        if (!c.downBefore) Input::touchDown(1, gazCentre());
        Input::cancelTouches();
        Input::touchDown(1, gazCentre());  // a new press of the same id after the cancel
        step(1);
        // A press seen in one frame, its cancel in the next, and the new press after that.
        step(2);
        ASSERT_FALSE(events().empty()) << c.what;
        EXPECT_EQ(events()[0], "Down 1") << c.what;
        EXPECT_EQ(events()[1], "Up 1") << c.what << ": the cancel is no click";
        EXPECT_EQ(events().size(), 3u) << c.what;
        EXPECT_TRUE(gazPressed(1)) << c.what << ": the new press holds";
        touch("up", 1, gazCentre());
        step(1);
    }
}

TEST_F(SteerInputTest, BadTouchIdsAreIgnored) {
    loadPlay();
    struct Case {
        const char* what;
        const char* phase;
        int id;
        bool onWheel;
    } cases[] = {
        {"a move of a finger never down", "move", 7, true},
        {"a release of a finger never down", "up", 8, true},
        {"a negative id is a key binding's pointer, never a finger", "down", -1, true},
        {"the key bindings' first pointer", "down", KeyBindings::kFirstPointerId, false},
        {"the lowest id", "down", INT_MIN, true},
    };
    for (const Case& c : cases) {
        events().clear();
        const Vec2 p = c.onWheel ? around(30) : gazCentre();
        std::string ph = c.phase;
        if (ph == "move") Input::touchMove(c.id, p);
        if (ph == "up") Input::touchUp(c.id, p);
        if (ph == "down") Input::touchDown(c.id, p);
        step(2);
        EXPECT_EQ(Input::touchCount(), 0) << c.what;
        EXPECT_FALSE(steer::wheelBeingHeld) << c.what;
        EXPECT_TRUE(events().empty()) << c.what;
        EXPECT_EQ(steer::wheelAngle, 0.0f) << c.what;
    }
    // The largest id is a finger like any other.
    touch("down", INT_MAX, around(0));
    EXPECT_TRUE(steer::wheelBeingHeld);
    touch("move", INT_MAX, around(90));
    EXPECT_NEAR(steer::wheelAngle, -90, 1e-3);
    touch("up", INT_MAX, around(90));
    EXPECT_FALSE(steer::wheelBeingHeld);
}

TEST_F(SteerInputTest, ThousandsOfFingersAreCappedAndNothingBreaks) {
    loadPlay();
    // A real finger holds the wheel first; the flood must not take it away.
    touch("down", 0, around(0));
    ASSERT_TRUE(steer::wheelBeingHeld);
    for (int id = 1; id <= 5000; ++id) {
        Input::touchDown(id, id % 2 ? gazCentre() : around(static_cast<float>(id % 360)));
        Input::touchMove(id, around(static_cast<float>(id % 360)));
    }
    for (int i = 0; i < 100000; ++i) Input::touchMove(0, around(static_cast<float>(i % 90)));
    Input::touchMove(0, around(90));
    EXPECT_LE(Input::pendingTouchEvents(), 2 * Input::kMaxPendingTouchEvents);
    step(1);
    EXPECT_LE(Input::touchCount(), Input::kMaxTouches);
    EXPECT_EQ(wheel().touchId, 0) << "the holding finger keeps the wheel";
    EXPECT_NEAR(steer::wheelAngle, -90, 1e-3) << "its latest move counts";
    for (int id = 0; id <= 5000; ++id) Input::touchUp(id, {0, 0});
    for (int i = 0; i < 4; ++i) step(1);
    EXPECT_EQ(Input::touchCount(), 0) << "every tracked finger is let go";
    EXPECT_FALSE(steer::wheelBeingHeld);
    EXPECT_EQ(EventSystem::pressedBy(1), nullptr);
    EXPECT_EQ(Input::pendingTouchEvents(), 0);
    // And fingers work as before afterwards.
    touch("down", 3, gazCentre());
    EXPECT_TRUE(gazPressed(3));
    touch("up", 3, gazCentre());
}

TEST_F(SteerInputTest, AWheelHiddenWhileHeldLetsGo) {
    loadPlay();
    touch("down", 0, around(0));
    touch("move", 0, around(60));
    ASSERT_TRUE(steer::wheelBeingHeld);
    // The pause hides the controls; the finger lifts on the pause panel.
    at("Controls/Drive")->setActive(false);
    EXPECT_FALSE(steer::wheelBeingHeld);
    touch("up", 0, around(60));
    // Back to driving: the same id comes back as a finger on the throttle; it steers nothing.
    at("Controls/Drive")->setActive(true);
    touch("down", 0, gazCentre());
    touch("move", 0, gazCentre() + Vec2{0, 30});
    EXPECT_FALSE(steer::wheelBeingHeld);
    step(30);
    EXPECT_EQ(steer::wheelAngle, 0.0f) << "the free wheel went back";
    EXPECT_TRUE(gazPressed(0));
    touch("up", 0, gazCentre());
}

// ---- desktop ---------------------------------------------------------------------------------

TEST_F(SteerInputTest, SteeringKeysTurnTheWheelAsAFingerWouldAndItReturnsWhenLetGo) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        int frames;
        float angle;  // after those frames held
    } cases[] = {
        {"left turns left at 600 degrees a second", {"left"}, 30, 300},
        {"d turns right", {"d"}, 30, -300},
        {"held long, it stops at the lock", {"a"}, 120, 500},
        {"right held long", {"right"}, 120, -500},
        {"both ways at once turn nothing", {"left", "right"}, 30, 0},
    };
    loadPlay();
    installSteerAxis();
    for (const Case& c : cases) {
        resetSteering();
        for (const char* k : c.keys) Input::keyDown(k);
        step(c.frames);  // the keys are seen from the next frame's start on
        EXPECT_NEAR(steer::wheelAngle, c.angle, 0.05f) << c.what;
        for (const char* k : c.keys) Input::keyUp(k);
        step(1);
        const float released = steer::wheelAngle;
        EXPECT_NEAR(std::fabs(released), std::max(0.0f, std::fabs(c.angle) - 500.0f / 60), 0.05f)
            << c.what << ": returns at the free speed";
        step(61);
        EXPECT_EQ(steer::wheelAngle, 0.0f) << c.what;
    }
}

TEST_F(SteerInputTest, TheStickSetsAProportionalAngle) {
    struct Case {
        const char* what;
        float stick;
        float angle;
    } cases[] = {
        {"all the way right", 1, -500},
        {"all the way left", -1, 500},
        {"half way past the dead zone", 0.575f, -250},
        {"inside the dead zone the wheel is free", 0.1f, 0},
    };
    loadPlay(R"(, "maximumAngle": 500)");
    installSteerAxis();
    for (const Case& c : cases) {
        resetSteering();
        Input::setPadAxis("pad leftx", c.stick);
        step(2);
        EXPECT_NEAR(steer::wheelAngle, c.angle, 0.05f) << c.what;
    }
    Input::setPadAxis("pad leftx", 0);
    step(1);
    EXPECT_EQ(steer::wheelAngle, 0.0f) << "centred, it is free and back at 0 from 0";
}

TEST_F(SteerInputTest, AFingerOnTheWheelWinsOverKeysAndTheStick) {
    loadPlay();
    installSteerAxis();
    touch("down", 0, around(0));
    Input::keyDown("left");
    Input::setPadAxis("pad leftx", 1);
    step(10);
    EXPECT_EQ(steer::wheelAngle, 0.0f);
    touch("move", 0, around(90));
    EXPECT_NEAR(steer::wheelAngle, -90, 1e-3);
    Input::keyUp("left");
    Input::setPadAxis("pad leftx", 0);
    touch("up", 0, around(90));
}

TEST_F(SteerInputTest, InTheTiltSchemeTheKeysTiltThePretendPhone) {
    Input::setAcceleration({0, 0, -1});
    loadPlay("", true);
    comp<steer>("Controls/Drive/SteerLeft")->gameObject().setActive(false);
    installSteerAxis();
    Input::keyDown("right");
    step(16);  // a quarter second: rolled 50 degrees at 200 a second
    const float afterRoll = steer::wheelAngle;
    EXPECT_LT(afterRoll, -5) << "rolled right steers right";
    step(300);
    EXPECT_NEAR(steer::wheelAngle, -700 * std::sin(50 * 3.14159265f / 180), 1) << "settles at the roll";
    Input::keyUp("right");
    step(400);
    EXPECT_NEAR(steer::wheelAngle, 0, 0.5f) << "level again once let go";
    // The stick rolls the other way.
    Input::setPadAxis("pad leftx", -1);
    step(300);
    EXPECT_NEAR(steer::wheelAngle, 700 * std::sin(50 * 3.14159265f / 180), 1);
    Input::setPadAxis("pad leftx", 0);
    step(400);
    // With nothing pressed the device's reading is what counts.
    Input::setAcceleration({-0.2f, 0, -0.98f});
    step(400);
    EXPECT_NEAR(steer::wheelAngle, 140, 0.5f);
}

}  // namespace
}  // namespace kd::test
