// The input state as widgets and the steering read it: touch phases across frames, movement
// since the last frame, quick taps, GUI coordinates and typed text.

#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

// Feeds touch, key and text events to Input, runs a frame with step(1), then reads back the state
// that frame reports. Events fed before the same step land in one frame, so where the steps fall
// decides which phases and deltas a test sees. Held fingers and keys carry over from frame to
// frame, which makes the order of the checks matter.
class UiInputTest : public EngineFixture {
protected:
    ~UiInputTest() override { Input::setScreenSize(1280, 720); }
    // ASSERT_EQ needs a function returning void, so a wrong count is recorded here and touch 0 is
    // still read.
    const Touch& only() {
        EXPECT_EQ(Input::touchCount(), 1);
        return Input::getTouch(0);
    }
};

TEST_F(UiInputTest, ATouchGoesThroughItsPhasesOneFrameAtATime) {
    struct Frame {
        const char* event;  // fed before the frame
        Vec2 at;
        TouchPhase phase;
        Vec2 delta;
    };
    // The rows are one continuous gesture, so their order matters: delta is measured from the
    // previous row's position, as in {130, 190} - {100, 200} = {30, -10}. A move to the same point
    // still reads as Moved, with a zero delta.
    const Frame frames[] = {
        {"down", {100, 200}, TouchPhase::Began, {0, 0}},
        {"", {}, TouchPhase::Stationary, {0, 0}},
        {"move", {130, 190}, TouchPhase::Moved, {30, -10}},
        {"", {}, TouchPhase::Stationary, {0, 0}},
        {"move", {130, 190}, TouchPhase::Moved, {0, 0}},
        {"up", {140, 190}, TouchPhase::Ended, {10, 0}},
    };
    for (const Frame& f : frames) {
        std::string e = f.event;
        if (e == "down") Input::touchDown(5, f.at);
        if (e == "move") Input::touchMove(5, f.at);
        if (e == "up") Input::touchUp(5, f.at);
        step(1);
        const Touch& t = only();
        EXPECT_EQ(t.fingerId, 5);
        EXPECT_EQ(t.phase, f.phase) << e;
        EXPECT_EQ(t.deltaPosition, f.delta) << e;
    }
    step(1);
    EXPECT_EQ(Input::touchCount(), 0) << "an ended touch is gone the frame after";
}

TEST_F(UiInputTest, ATapWithinOneFrameIsSeenDownThenUp) {
    Input::touchDown(1, {10, 10});
    Input::touchMove(1, {12, 10});
    Input::touchUp(1, {15, 10});
    Input::touchDown(2, {500, 500});  // another finger is not held back
    step(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    // The move is folded into the press, so Began already stands at x = 12; the lift at 15 waits a
    // frame and gives the delta 15 - 12 = 3.
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{12, 10}));
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
    step(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, (Vec2{3, 0}));
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
}

TEST_F(UiInputTest, KeysTextAndGuiCoordinates) {
    Input::keyDown("a");
    Input::typeText("a");
    step(1);
    EXPECT_TRUE(Input::getKeyDown("a"));
    EXPECT_TRUE(Input::getKey("a"));
    EXPECT_EQ(Input::inputString(), "a");
    step(1);
    EXPECT_FALSE(Input::getKeyDown("a")) << "down only in the frame it went down";
    EXPECT_TRUE(Input::getKey("a"));
    EXPECT_EQ(Input::inputString(), "");
    Input::keyUp("a");
    step(1);
    EXPECT_TRUE(Input::getKeyUp("a"));
    EXPECT_FALSE(Input::getKey("a"));

    Input::setScreenSize(1920, 1080);
    // GUI y runs down from the top: 1080 - 245 = 835, while x is unchanged.
    EXPECT_EQ(Input::toGui({1680, 245}), (Vec2{1680, 835}));
    EXPECT_EQ(Input::toGui({0, 0}), (Vec2{0, 1080}));
}

}  // namespace
}  // namespace kd::test
