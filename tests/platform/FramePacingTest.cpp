// Menus draw less often while the player leaves them alone; play scenes never do.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/FramePacing.h"
#include "platform/scene/GameObject.h"
#include "platform/input/Input.h"
#include "tests/platform/EngineFixture.h"

namespace {

class FramePacingTest : public kd::test::EngineFixture {};

TEST_F(FramePacingTest, TheCapDropsOnlyOnceIdleAndOnlyWithAPacingComponent) {
    loadScene("menu_like", R"({"objects": [
        {"name": "Pacing", "components": [{"type": "FramePacing", "idleFps": 30, "idleAfter": 2}]},
        {"name": "Off", "active": false, "components": [{"type": "FramePacing", "idleFps": 10}]}]})");
    const kd::FramePacing* on = at("Pacing")->getComponent<kd::FramePacing>();
    const kd::FramePacing* off = scene().findPath("Off")->getComponent<kd::FramePacing>();
    ASSERT_TRUE(on && off);
    struct Row {
        int cap;
        double idle;
        const kd::FramePacing* pacing;
        int expected;
    } rows[] = {
        {60, 0, on, 60},       // the player is busy: full rate
        {60, 1.99, on, 60},    // not idle long enough yet
        {60, 2, on, 30},       // idle: the menu's rate
        {60, 100, nullptr, 60},  // a play scene has no pacing: never slows down
        {60, 100, off, 60},    // an inactive pacing object does nothing
        {0, 100, on, 0},       // --no-vsync measuring runs stay uncapped
        {20, 100, on, 20},     // a cap already lower than the idle rate stays
    };
    for (const Row& r : rows)
        EXPECT_EQ(kd::FramePacing::effectiveCap(r.cap, r.idle, r.pacing), r.expected)
            << r.cap << " fps, idle " << r.idle << " s";
}

TEST_F(FramePacingTest, AScreenLeftAloneLongDrawsItsOwnMovementAtTheRestRate) {
    loadScene("menu_like", R"({"objects": [
        {"name": "P", "components": [{"type": "FramePacing", "idleFps": 30, "idleAfter": 2, "restFps": 4, "restAfter": 20}]},
        {"name": "Never", "components": [{"type": "FramePacing", "idleFps": 30}]}]})");
    const kd::FramePacing* p = at("P")->getComponent<kd::FramePacing>();
    const kd::FramePacing* never = at("Never")->getComponent<kd::FramePacing>();
    ASSERT_TRUE(p && never);
    struct Row {
        double idle;
        const kd::FramePacing* pacing;
        int expected;
    } rows[] = {
        {0, p, 0},         // busy: no limit
        {19.9, p, 0},      // idle, not yet resting
        {20, p, 4},        // resting
        {500, p, 4},       // still resting
        {500, never, 0},   // no rest rate: never rests
        {500, nullptr, 0}, // a play scene
    };
    for (const Row& r : rows)
        EXPECT_EQ(kd::FramePacing::drawRate(r.idle, r.pacing), r.expected) << "idle " << r.idle << " s";
    // Resting leaves the frame rate alone: timers and waits keep their pace.
    EXPECT_EQ(kd::FramePacing::effectiveCap(60, 500, p), 30);
}

TEST_F(FramePacingTest, NoSlowdownWhenTheIdleRateIsZeroOrTheWaitIsNotANumber) {
    loadScene("menu_like", R"({"objects": [{"name": "P", "components": [{"type": "FramePacing", "idleFps": 0}]}]})");
    kd::FramePacing* p = at("P")->getComponent<kd::FramePacing>();
    EXPECT_EQ(kd::FramePacing::effectiveCap(60, 100, p), 60);
    p->idleFps = 30;
    p->idleAfter = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(kd::FramePacing::effectiveCap(60, 100, p), 60);
}

TEST(InputAnyKey, HeldOrJustReleasedKeysCount) {
    kd::Input::reset();
    kd::Input::beginFrame();
    EXPECT_FALSE(kd::Input::anyKey());
    kd::Input::keyDown("up");
    kd::Input::beginFrame();
    EXPECT_TRUE(kd::Input::anyKey());
    kd::Input::keyUp("up");
    kd::Input::beginFrame();
    EXPECT_TRUE(kd::Input::anyKey()) << "the frame a key goes up still counts";
    kd::Input::beginFrame();
    EXPECT_FALSE(kd::Input::anyKey());
    kd::Input::reset();
}

}  // namespace
