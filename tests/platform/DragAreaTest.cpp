// The drag area of a camera pad: movement since the last event while a finger drags, the last
// movement kept while the finger rests, and the end of the drag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/DragArea.h"
#include "platform/ui/EventSystem.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

using Events = std::vector<std::string>;

class DragAreaTest : public UiFixture {
protected:
    void SetUp() override {
        // The pad covers the right half of the 1280 x 720 screen.
        loadScene("ui", R"({"objects": [
            {"name": "Probe", "components": [{"type": "UiTestProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Pad", "components": [
                    {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "DragArea", "onDrag": [)" +
                            call("Drag") + R"(], "onEndDrag": [)" + call("EndDrag") +
                            R"(]}]}]}]})");
        pad = comp<DragArea>("Canvas/Pad");
        pad->addDragListener([this](Vec2 d) { moves.push_back(d); });
        step(1);
    }
    DragArea* pad = nullptr;
    std::vector<Vec2> moves;
};

TEST_F(DragAreaTest, ReportsEachMovementAndKeepsTheLastWhileTheFingerRests) {
    touch("down", 1, {900, 300});
    EXPECT_TRUE(pad->dragging());
    EXPECT_EQ(pad->delta(), (Vec2{0, 0}));
    struct Step {
        Vec2 to;
        Vec2 delta;
        const char* why;
    };
    const Step steps[] = {
        {{910, 305}, {10, 5}, "a first movement"},
        {{907, 305}, {-3, 0}, "the movement since the previous event, not since the press"},
        {{200, 100}, {-707, -205}, "outside the pad the drag goes on"},
    };
    for (const Step& s : steps) {
        touch("move", 1, s.to);
        EXPECT_EQ(pad->delta(), s.delta) << s.why;
    }
    step(3);  // the finger rests
    EXPECT_EQ(pad->delta(), (Vec2{-707, -205})) << "the last movement stays while resting";
    EXPECT_EQ(moves.size(), 3u) << "resting is no movement event";

    touch("up", 1, {200, 100});
    EXPECT_FALSE(pad->dragging());
    EXPECT_EQ(pad->delta(), (Vec2{0, 0}));
    EXPECT_EQ(events(), (Events{"Drag", "Drag", "Drag", "EndDrag"}));
}

TEST_F(DragAreaTest, OnlyAFingerThatWentDownOnThePadDragsIt) {
    // Down outside, then onto the pad: no drag.
    touch("down", 1, {100, 100});
    touch("move", 1, {900, 300});
    touch("move", 1, {950, 300});
    EXPECT_FALSE(pad->dragging());
    touch("up", 1, {950, 300});
    // A second finger while one drags does not take it over.
    touch("down", 2, {900, 300});
    touch("down", 3, {1000, 300});
    touch("move", 3, {1100, 300});
    EXPECT_EQ(pad->delta(), (Vec2{0, 0}));
    touch("move", 2, {905, 300});
    EXPECT_EQ(pad->delta(), (Vec2{5, 0}));
    touch("up", 3, {1100, 300});
    EXPECT_TRUE(pad->dragging()) << "the other finger lifting does not end it";
    EXPECT_EQ(events(), (Events{"Drag"}));
}

TEST_F(DragAreaTest, HidingThePadEndsTheDrag) {
    touch("down", 1, {900, 300});
    touch("move", 1, {920, 300});
    at("Canvas/Pad")->setActive(false);
    EXPECT_FALSE(pad->dragging());
    EXPECT_EQ(pad->delta(), (Vec2{0, 0}));
    EXPECT_EQ(events(), (Events{"Drag", "EndDrag"}));
    // The finger lifting later finds nothing more to end.
    touch("up", 1, {920, 300});
    EXPECT_EQ(events(), (Events{"Drag", "EndDrag"}));
}

}  // namespace
}  // namespace kd::test
