// Hit-testing: which widget a finger at a screen point reaches, and what a press and release
// through the event system then do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

using Events = std::vector<std::string>;

// Each widget is a 100 x 100 box; `x, y` is its bottom-left corner in pixels (1280 x 720, 1:1).
std::string button(const std::string& name, float x, float y, int id, const std::string& extra = "",
                   const std::string& children = "[]") {
    return R"({"name": ")" + name + R"(", "position": )" + at2(x, y) + R"(, "components": [)" +
           placed(100, 100) + R"(, {"type": "Button", "onClick": [)" + call("Hit", id) + "]" +
           extra + R"(}, {"type": "Image"}], "children": )" + children + "}";
}

class UiHitTest : public UiFixture {
protected:
    void SetUp() override {
        // The higher canvas comes first in the file: sort order, not file order, puts it on top.
        loadScene(
            "ui",
            R"({"objects": [
            {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
            {"name": "Over", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [)" +
                button("Top", 0, 0, 1) + R"(]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                button("Low", 0, 0, 2) + "," +
                button("Play", 200, 0, 3, "",
                       R"([{"name": "Label", "components": [{"type": "Text", "text": "PLAY"}]}])") +
                "," + button("Under", 400, 0, 4) + "," + button("Above", 450, 0, 5) + "," +
                button("Beneath", 600, 0, 6) + "," +
                button("Locked", 600, 0, 7, R"(, "interactable": false)") + "," +
                button("Shown", 800, 0, 8) + R"(, {"name": "Off", "active": false, "children": [)" +
                button("Gone", 800, 0, 9) + "]}," + button("Covered", 0, 600, 10) +
                R"(, {"name": "TopBar", "components": [{"type": "RectTransform", "anchorMin": [0, 0.8], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]},)" +
                button("Clear", 1000, 0, 11) + R"(, {"name": "Decor", "position": )" +
                at2(1000, 0) + ", \"components\": [" + placed(100, 100) +
                R"(, {"type": "Text", "text": "x", "raycastTarget": false}]},
                {"name": "Group"}]}]})");
    }
    std::string hit(Vec2 p) {
        UiSystem::invalidate();
        Selectable* s = UiSystem::pick(p);
        return s ? s->gameObject().name() : "nothing";
    }
};

TEST_F(UiHitTest, TheTopmostWidgetUnderThePointTakesTheTouch) {
    struct Case {
        Vec2 p;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {{50, 50}, "Top", "a higher canvas sort order wins over file order"},
        {{250, 50}, "Play", "a widget's own picture"},
        {{250, 50}, "Play", "the label over it reaches its button"},
        {{425, 50}, "Under", "only the earlier sibling is there"},
        {{475, 50}, "Above", "where two overlap, the later sibling is on top"},
        {{650, 50}, "nothing", "a widget that is not interactable blocks the one below"},
        {{850, 50}, "Shown", "an inactive widget is skipped"},
        {{50, 650}, "nothing", "a panel's picture covers the button under it"},
        {{1050, 50}, "Clear", "a picture that is no raycast target lets touches through"},
        {{640, 300}, "nothing", "grouping objects without widget or picture catch nothing"},
        {{300, 50}, "Play", "the right edge is inside"},
        {{300.5f, 50}, "nothing", "just past it is outside"},
    };
    for (const Case& c : cases) EXPECT_EQ(hit(c.p), c.want) << c.why;

    // The same widgets, hidden or switched off by the game, stop taking touches.
    at("Over/Top")->setActive(false);
    EXPECT_EQ(hit({50, 50}), "Low");
    comp<Button>("Canvas/Low")->interactable = false;
    EXPECT_EQ(hit({50, 50}), "nothing");
    comp<Button>("Canvas/Play")->setEnabled(false);
    EXPECT_EQ(hit({250, 50}), "nothing") << "a disabled widget still covers what is below it";
}

TEST_F(UiHitTest, PressAndReleaseReachTheSameWidgetWhereverTheFingerGoes) {
    touch("down", 3, {250, 50});
    EXPECT_EQ(EventSystem::pressedBy(3), comp<Button>("Canvas/Play"));
    // Away onto another button and lifted there: neither button clicks.
    touch("move", 3, {475, 50});
    touch("up", 3, {475, 50});
    EXPECT_EQ(EventSystem::pressedBy(3), nullptr);
    EXPECT_EQ(events(), Events{});
    EXPECT_FALSE(comp<Button>("Canvas/Play")->pressed());

    // Away and back before lifting: a click.
    touch("down", 3, {250, 50});
    touch("move", 3, {700, 400});
    touch("move", 3, {260, 40});
    touch("up", 3, {260, 40});
    EXPECT_EQ(events(), (Events{"Hit 3"}));

    // Two fingers at once each keep their own widget.
    events().clear();
    Input::touchDown(1, {425, 50});
    Input::touchDown(2, {475, 50});
    step(1);
    touch("up", 2, {475, 50});
    touch("up", 1, {425, 50});
    EXPECT_EQ(events(), (Events{"Hit 5", "Hit 4"}));
}

TEST_F(UiHitTest, AQuickTapBetweenTwoFramesStillClicks) {
    // Down and up arrive before the same frame: the press is seen in one frame, the release in
    // the next.
    Input::touchDown(4, {250, 50});
    Input::touchUp(4, {250, 50});
    step(1);
    EXPECT_EQ(EventSystem::pressedBy(4), comp<Button>("Canvas/Play"));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    step(1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(events(), (Events{"Hit 3"}));
    step(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(UiHitTest, AFingerIdFreedAndTakenAgainWithinOneFrameKeepsBothTouches) {
    // Phones hand a lifted finger's id to the next finger: one lifts from a button and another
    // goes down elsewhere before the same frame.
    touch("down", 0, {250, 50});
    Input::touchUp(0, {250, 50});
    Input::touchDown(0, {425, 50});
    step(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(0).position, (Vec2{250, 50}));
    EXPECT_EQ(events(), (Events{"Hit 3"})) << "the lifted finger's release is a click";
    step(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(EventSystem::pressedBy(0), comp<Button>("Canvas/Under"));
    touch("up", 0, {425, 50});
    EXPECT_EQ(events(), (Events{"Hit 3", "Hit 4"}));
}

TEST_F(UiHitTest, AWidgetHiddenByAClickIsNotPressedByALaterTouchOfTheSameFrame) {
    // A click on Top hides the other canvas; in the same frame a second finger lands on Play.
    comp<Button>("Over/Top")->addListener([this] { at("Canvas")->setActive(false); });
    touch("down", 1, {50, 50});
    Input::touchUp(1, {50, 50});
    Input::touchDown(2, {250, 50});
    step(1);
    EXPECT_FALSE(at("Canvas")->activeSelf());
    EXPECT_EQ(events(), (Events{"Hit 1"}));
    EXPECT_EQ(EventSystem::pressedBy(2), nullptr);
}

TEST_F(UiHitTest, APickBetweenFramesNeverReachesAnObjectRemovedAtTheEndOfTheLastFrame) {
    // The click on Top lays the list out for this frame, then destroys Play, which goes at the
    // end of the frame; a pick before the next frame must not touch it.
    comp<Button>("Over/Top")->addListener([this] { engine().destroy(at("Canvas/Play")); });
    touch("down", 1, {50, 50});
    touch("up", 1, {50, 50});
    ASSERT_EQ(at("Canvas/Play"), nullptr);
    EXPECT_EQ(UiSystem::pick({250, 50}), nullptr);
    EXPECT_EQ(UiSystem::pick({475, 50}), comp<Button>("Canvas/Above"));
}

}  // namespace
}  // namespace kd::test
