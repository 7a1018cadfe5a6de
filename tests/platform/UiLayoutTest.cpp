// Layout of interface objects: anchors, pivots, stretching, the canvas's scaling to the screen,
// objects without a RectTransform, local position and scale, and the draw order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/UiFixture.h"

namespace kd::test {
namespace {

// Checks where interface rectangles end up, first from RectLayout's arithmetic alone, then in
// scenes loaded from JSON and queried through UiSystem. Expected rectangles are in pixels with the
// origin at the bottom left and y upwards, so canvas units are multiplied by the canvas's scale
// factor; 0.01 absorbs float rounding. rectOf asks for one object and follows a change at once,
// while drawList is kept for the frame and needs a step or an invalidate before it shows one.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

// Plain TEST without a fixture: place needs only the parent rectangle and the layout's own fields,
// no scene, canvas or engine.
TEST(RectLayout, AnchorsPivotAndSizeInsideTheParent) {
    const Rect parent{0, 0, 1280, 720};
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect want;
    };
    // On each axis the size is the anchor span times the parent's size plus sizeDelta. The pivot
    // point sits at its fraction of the anchor span plus the position, and the corner lies pivot
    // times size before it. For the last case: width 1280 - 100 = 1180, pivot at x = 640, left
    // edge 640 - 590 = 50; y is the position, 15, as the vertical span and pivot are zero.
    const Case cases[] = {
        {"the default: 100 x 100 in the middle",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {},
         {100, 100},
         {590, 310, 100, 100}},
        {"pinned bottom left, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {200, 50},
         {10, 20, 200, 50}},
        {"pinned top right, pivot at its corner, moved inwards",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 40},
         {1170, 670, 100, 40}},
        {"pivot at the bottom right of a centred box",
         {.5f, .5f},
         {.5f, .5f},
         {1, 0},
         {},
         {100, 100},
         {540, 360, 100, 100}},
        {"stretched both ways, inset by a negative size",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {},
         {-40, -20},
         {20, 10, 1240, 700}},
        {"a top bar: stretched across, 80 high, hanging from the top",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {},
         {0, 80},
         {0, 640, 1280, 80}},
        {"the lower half, moved right",
         {0, 0},
         {1, .5f},
         {0, 0},
         {30, 0},
         {0, 0},
         {30, 0, 1280, 360}},
        {"stretched across, moved: the pivot's offset moves the whole box",
         {0, 0},
         {1, 0},
         {.5f, 0},
         {0, 15},
         {-100, 60},
         {50, 15, 1180, 60}},
    };
    for (const Case& c : cases) {
        RectLayout l;
        l.anchorMin = c.anchorMin;
        l.anchorMax = c.anchorMax;
        l.pivot = c.pivot;
        l.anchoredPosition = c.position;
        l.sizeDelta = c.sizeDelta;
        expectRect(l.place(parent), c.want, c.what);
        // Inside a parent that does not start at the origin, the box moves with it.
        Rect moved = l.place({100, 50, 1280, 720});
        // The parent keeps its size and only its origin shifts, so the expected box shifts by
        // (100, 50) with its size unchanged.
        expectRect(moved, {c.want.x + 100, c.want.y + 50, c.want.width, c.want.height}, c.what);
    }
}

class UiLayoutTest : public UiFixture {};

TEST_F(UiLayoutTest, TheCanvasScalesToTheScreen) {
    // A 100 x 100 box 100 canvas units right of the centre, on several screens and settings.
    struct Case {
        const char* what;
        int width, height;
        float match;
        float scale;  // expected pixels per canvas unit
        bool fit = false;  // fitReference
    };
    const Case cases[] = {
        {"the reference screen", 1280, 720, 0, 1},
        {"full HD, same shape", 1920, 1080, 0, 1.5f},
        {"a wide phone matched by width", 2400, 1080, 0, 1.875f},
        {"a wide phone matched by height", 2400, 1080, 1, 1.5f},
        {"a wide phone, half and half (geometric mean)", 2400, 1080, 0.5f, 1.6770510f},
        {"portrait, matched by width", 720, 1280, 0, 0.5625f},
        // fitReference: the smaller ratio, whatever the match says
        {"fit: a wide phone keeps the reference height", 2400, 1080, 0, 1.5f, true},
        {"fit: a 4:3 tablet keeps the reference width", 2048, 1536, 1, 1.6f, true},
        {"fit: the reference shape scales as it is", 1920, 1080, 0.5f, 1.5f, true},
        {"fit: a small 4:3 screen shrinks by its width", 1024, 768, 0.5f, 0.8f, true},
    };
    for (const Case& c : cases) {
        Input::setScreenSize(c.width, c.height);
        loadScene(
            "ui",
            R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": )" +
                std::to_string(c.match) + R"(, "fitReference": )" + (c.fit ? "true" : "false") +
                R"(}], "children": [
                {"name": "Box", "position": [100, 0, 0], "components": [{"type": "RectTransform"}]}]}]})");
        float s = c.scale;
        EXPECT_NEAR(comp<Canvas>("Canvas")->scaleFactor(), s, 1e-4f) << c.what;
        expectRect(rectOf("Canvas/Box"),
                   {c.width / 2.0f + 100 * s - 50 * s, c.height / 2.0f - 50 * s, 100 * s, 100 * s},
                   c.what);
        expectRect(rectOf("Canvas"), {0, 0, float(c.width), float(c.height)}, c.what);
    }
}

TEST_F(UiLayoutTest, ASafeAreaKeepsClearOfTheSidesOfWideScreensOnly) {
    // A fitted 1280 x 720 canvas; a stretched screen with a SafeArea and, inside it, a button
    // pinned 20 units from the right edge. Rectangles in pixels.
    struct Case {
        const char* what;
        int width, height;
        float inset;     // sideInset
        float expected;  // the inset applied, canvas units
    };
    const Case cases[] = {
        {"the reference shape: nothing to keep clear", 1280, 720, 60, 0},
        {"a 4:3 tablet is narrower than the reference", 2048, 1536, 60, 0},
        {"a 19.5:9 phone: the full inset", 2340, 1080, 60, 60},
        {"a slightly wide screen: no more than half the extra width", 1320, 720, 60, 20},
        {"no inset asked", 2400, 1080, 0, 0},
        {"a negative inset from data counts as none", 2400, 1080, -30, 0},
    };
    for (const Case& c : cases) {
        Input::setScreenSize(c.width, c.height);
        loadScene("ui", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "fitReference": true}], "children": [
            {"name": "Screen", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "SafeArea", "sideInset": )" + std::to_string(c.inset) + R"(}],
             "children": [{"name": "Button", "position": [-70, 0, 0], "components": [
               {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "sizeDelta": [100, 100]}]}]}]}]})");
        const float s = comp<Canvas>("Canvas")->scaleFactor();
        const float w = c.width / s;  // canvas units across
        const float in = c.expected;
        expectRect(rectOf("Canvas/Screen"), {in * s, 0, (w - 2 * in) * s, float(c.height)}, c.what);
        expectRect(rectOf("Canvas/Screen/Button"),
                   {(w - in - 120) * s, c.height / 2.0f - 50 * s, 100 * s, 100 * s}, c.what);
        // The draw list lays it out the same way.
        bool found = false;
        for (const UiItem& it : UiSystem::relayout())
            if (it.object && it.object->name() == "Button") {
                expectRect(it.rect, rectOf("Canvas/Screen/Button"), c.what);
                found = true;
            }
        EXPECT_TRUE(found) << c.what;
    }
}

TEST_F(UiLayoutTest, ObjectsWithoutARectTransformFillTheirParentAndFollowTheirLocalPosition) {
    Input::setScreenSize(1920, 1080);  // 1.5 pixels per canvas unit
    loadScene("ui",
              R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "position": [-200, 0, 0],
         "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}],
         "children": [{"name": "Fill", "position": [10, -20, 0], "children": [{"name": "Deep"}]}]},
        {"name": "Whole"}]}]})");
    // Panel: centre (640 - 200, 360) canvas units, 400 x 300: (240, 210) .. in pixels x 1.5.
    expectRect(rectOf("Canvas/Panel"), {360, 315, 600, 450}, "panel");
    // Without a RectTransform the object takes the panel's full size, and its local position
    // counts in canvas units: 360 + 10 x 1.5 = 375 and 315 - 20 x 1.5 = 285.
    expectRect(rectOf("Canvas/Panel/Fill"), {375, 285, 600, 450},
               "fills the panel, moved by its local position");
    expectRect(rectOf("Canvas/Panel/Fill/Deep"), {375, 285, 600, 450}, "fills its filling parent");
    expectRect(rectOf("Canvas/Whole"), {0, 0, 1920, 1080}, "fills the canvas");

    // A tween moves panels by their local position: the rectangle follows, children too.
    at("Canvas/Panel")->transform().setLocalPosition({0, 100, 0});
    // The panel's centre is now (640, 460) canvas units, its corner (440, 310), which times 1.5
    // gives (660, 465). No step or invalidate is needed before this query.
    expectRect(rectOf("Canvas/Panel"), {660, 465, 600, 450}, "moved panel");
    expectRect(rectOf("Canvas/Panel/Fill"), {675, 435, 600, 450}, "child of the moved panel");
    auto* rt = comp<RectTransform>("Canvas/Panel");
    // The anchored position and the local position's x and y are one value reached two ways:
    // writing either must show in the other, as the next lines check in the opposite direction.
    EXPECT_EQ(rt->anchoredPosition(), (Vec2{0, 100}));
    rt->setAnchoredPosition({-200, 0});
    EXPECT_EQ(at("Canvas/Panel")->transform().localPosition(), (Vec3{-200, 0, 0}));
}

// With the pivot at x = 0 the doubled width grows to the right only, from 640 to 840. With the
// pivot at half height, the halved height shrinks evenly around y = 360, giving 335 to 385. The
// icon has no scale of its own but inherits both factors, so 20 x 20 becomes 40 x 10.
TEST_F(UiLayoutTest, LocalScaleGrowsTheBoxAndItsChildrenAboutThePivot) {
    loadScene("ui",
              R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Button", "scale": [2, 0.5, 1],
         "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "pivot": [0, 0.5]}],
         "children": [{"name": "Icon", "position": [10, 0, 0],
                       "components": [{"type": "RectTransform", "sizeDelta": [20, 20]}]}]}]}]})");
    // Unscaled the button spans x 640..740, y 310..410 with its pivot at (640, 360).
    expectRect(rectOf("Canvas/Button"), {640, 335, 200, 50}, "scaled about the left-middle pivot");
    // The icon sits 10 units right of the button's centre (690, 360) before the parent's scale:
    // 60 units right of the pivot become 120 pixels.
    expectRect(rectOf("Canvas/Button/Icon"), {640 + 2 * 50, 360 - 5, 40, 10},
               "scaled with its parent");
    // The draw list agrees with the one-object query.
    UiSystem::invalidate();
    // The list holds canvas, button and icon alike, though none of them has a picture.
    for (const UiItem& it : UiSystem::drawList()) {
        Rect r;
        // A fatal check, so that a failed query ends the test instead of comparing a rectangle
        // that was never filled in.
        ASSERT_TRUE(UiSystem::screenRect(*it.object, r));
        expectRect(it.rect, r, it.object->path());
    }
}

// The scene lists the order 5 canvas before the order 0 one, so file order alone would give the
// wrong result. Low also sits below a plain object, World, which must not keep it from being found
// as a canvas.
TEST_F(UiLayoutTest, DrawOrderIsHierarchyOrderWithinACanvasAndSortOrderAcrossCanvases) {
    loadScene("ui", R"({"objects": [
        {"name": "Top", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [{"name": "T1"}]},
        {"name": "World", "children": [
            {"name": "Low", "components": [{"type": "Canvas"}], "children": [
                {"name": "A", "children": [{"name": "A1"}, {"name": "A2"}]},
                {"name": "Off", "active": false, "children": [{"name": "Hidden"}]},
                {"name": "Inner", "components": [{"type": "Canvas", "sortOrder": 99}], "children": [{"name": "I1"}]},
                {"name": "B"}]}]},
        {"name": "Same", "components": [{"type": "Canvas", "sortOrder": 5}]},
        {"name": "Loose", "children": [{"name": "NotUi"}]}]})");
    std::vector<std::string> order;
    std::vector<int> depth;
    for (const UiItem& it : UiSystem::drawList()) {
        order.push_back(it.object->name());
        depth.push_back(it.depth);
    }
    // Low (0) first, then the two canvases of order 5 in hierarchy order; a canvas inside a canvas
    // is drawn in its place; inactive objects and objects outside canvases are left out.
    EXPECT_EQ(order, (std::vector<std::string>{"Low", "A", "A1", "A2", "Inner", "I1", "B", "Top",
                                               "T1", "Same"}));
    // Depth counts levels below the outermost canvas and starts again at 0 for the next one. Inner
    // gets 1 like its siblings A and B, since a nested canvas does not restart the count, and its
    // sortOrder of 99 does not lift it out of Low.
    EXPECT_EQ(depth, (std::vector<int>{0, 1, 2, 2, 1, 2, 1, 0, 1, 0}));
    const auto& items = UiSystem::drawList();
    // The parent is an index into this same list, not an object: A1 at 2 points to A at 1, and T1
    // at 8 to Top at 7. Parents stand before their children.
    EXPECT_EQ(items[2].parent, 1);
    EXPECT_EQ(items[8].parent, 7);

    // The list is kept for the frame; a new frame sees the change.
    at("World/Low/A")->setActive(false);
    // Still 10 items, although A has just been switched off: nothing has invalidated the list in
    // this frame.
    EXPECT_EQ(UiSystem::drawList().size(), order.size());
    step(1);
    // A takes A1 and A2 with it, although both are still active themselves: 10 - 3 = 7.
    EXPECT_EQ(UiSystem::drawList().size(), order.size() - 3);
}

TEST_F(UiLayoutTest, BadCanvasSettingsFromDataDoNotBreakTheLayout) {
    loadScene(
        "ui",
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "referenceWidth": 0,
        "referenceHeight": -5, "matchWidthOrHeight": 7}], "children": [{"name": "Box"}]}]})");
    // A reference width of 0 cannot serve as a divisor, a negative height would give a negative
    // ratio, and 7 lies outside the 0 to 1 range of the match. The scale must still come out as a
    // usable 1 on this 1280 x 720 screen.
    EXPECT_FLOAT_EQ(comp<Canvas>("Canvas")->scaleFactor(), 1.0f);
    expectRect(rectOf("Canvas/Box"), {0, 0, 1280, 720}, "fills the screen at 1:1");
    Rect r;
    // An object with no canvas above it has no screen rectangle. The query reports that by
    // returning false, so callers have to check the result before using r, as rectOf does.
    GameObject* outside = scene().createObject("Outside");
    EXPECT_FALSE(UiSystem::screenRect(*outside, r));
}

}  // namespace
}  // namespace kd::test
