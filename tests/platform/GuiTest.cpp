// Immediate-mode drawing: the 2D matrix (turns clockwise on screen for positive angles, about the
// pivot), what a draw call records, and the command list starting empty each engine frame.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Gui.h"
#include "platform/scene/TypeRegistry.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

void expectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST(GuiMatrix, RotationAboutAPivotMovesPointsClockwiseOnScreen) {
    const Vec2 pivot{100, 50};
    struct Case {
        float degrees;
        Vec2 in, out;
        const char* what;
    };
    // y points down: "above the pivot" is smaller y.
    const Case cases[] = {
        {90, {110, 50}, {100, 60}, "right of the pivot goes below it"},
        {90, {100, 40}, {110, 50}, "above goes right"},
        {-90, {110, 50}, {100, 40}, "right goes above, counter-clockwise"},
        {180, {130, 70}, {70, 30}, "half a turn mirrors through the pivot"},
        {0, {3, 4}, {3, 4}, "no turn"},
        {360, {3, 4}, {3, 4}, "a whole turn"},
        {90, pivot, pivot, "the pivot stays"},
    };
    for (const Case& c : cases)
        expectNear(GuiMatrix::rotationAbout(c.degrees, pivot).apply(c.in), c.out, c.what);
    // A small negative turn moves the top of a wheel to the left of its top centre.
    Vec2 top = GuiMatrix::rotationAbout(-30, pivot).apply({100, 0});
    EXPECT_LT(top.x, 100 - 20);
    EXPECT_LT(top.y, 50);
}

TEST(GuiMatrix, ComposesInverseAndReportsItsAngle) {
    GuiMatrix t = GuiMatrix::translation({5, -7});
    GuiMatrix r = GuiMatrix::rotation(30);
    GuiMatrix s = GuiMatrix::scaling({2, 3});
    Vec2 p{4, 9};
    // (A * B) applies B first.
    expectNear((t * r).apply(p), t.apply(r.apply(p)), "t after r");
    expectNear((r * t).apply(p), r.apply(t.apply(p)), "r after t");
    EXPECT_FALSE((t * r) == (r * t));
    GuiMatrix m = t * r * s;
    expectNear(m.inverse().apply(m.apply(p)), p, "inverse undoes");
    expectNear((m * m.inverse()).apply(p), p, "inverse on the other side");
    EXPECT_EQ(GuiMatrix::scaling({0, 1}).inverse(), GuiMatrix::identity());
    EXPECT_NEAR(GuiMatrix::rotation(30).rotationDegrees(), 30, 1e-3f);
    EXPECT_NEAR((GuiMatrix::rotation(-50) * t).rotationDegrees(), -50, 1e-3f);
}

class GuiTest : public EngineFixture {};

TEST_F(GuiTest, RotateAroundPivotAddsToTheCurrentMatrixAndCallsRecordIt) {
    Gui::beginFrame();
    auto tex = Texture::solid(2, 2, 255, 0, 0);
    Gui::color = Color{1, 0.5f, 0.5f, 0.8f};
    Gui::rotateAroundPivot(20, {200, 200});
    Gui::rotateAroundPivot(-50, {200, 200});
    EXPECT_NEAR(Gui::matrix().rotationDegrees(), -30, 1e-3f);
    Gui::drawTexture({150, 150, 100, 100}, tex);
    Gui::setMatrix(GuiMatrix::identity());
    Gui::label({0, 0, 300, 40}, "Hız", 24, true, TextAlign::Center);
    Gui::label({0, 0, 300, 40}, "", 24);  // nothing to draw: not recorded
    Gui::box({10, 10, 20, 20}, -3);

    const auto& cmds = Gui::commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, GuiCommandKind::Texture);
    EXPECT_EQ(cmds[0].rect, (Rect{150, 150, 100, 100}));
    EXPECT_EQ(cmds[0].texture, tex);
    EXPECT_NEAR(cmds[0].matrix.rotationDegrees(), -30, 1e-3f);
    expectNear(cmds[0].matrix.apply({200, 200}), {200, 200}, "pivot");
    EXPECT_EQ(cmds[0].color, (Color{1, 0.5f, 0.5f, 0.8f}));
    EXPECT_EQ(cmds[1].kind, GuiCommandKind::Label);
    EXPECT_EQ(cmds[1].text, "Hız");
    EXPECT_EQ(cmds[1].matrix, GuiMatrix::identity());
    EXPECT_TRUE(cmds[1].bold);
    EXPECT_EQ(cmds[1].align, TextAlign::Center);
    EXPECT_EQ(cmds[2].kind, GuiCommandKind::Box);
    EXPECT_EQ(cmds[2].cornerRadius, 0);
}

/// Draws a wheel from onGui while `draw` is set, turned by `angle`.
class GuiDrawer : public Component {
public:
    static inline bool draw = true;
    static inline float angle = 0;
    void onGui() override {
        if (!draw) return;
        Gui::rotateAroundPivot(angle, {100, 100});
        Gui::drawTexture({50, 50, 100, 100}, nullptr);
    }
};
KD_COMPONENT(GuiDrawer) {}

TEST_F(GuiTest, EachEngineFrameStartsAnEmptyListWithIdentityMatrixAndWhite) {
    loadScene("gui", R"({"objects": [{"name": "D", "components": [{"type": "GuiDrawer"}]}]})");
    GuiDrawer::draw = true;
    GuiDrawer::angle = -30;
    step(1);
    ASSERT_EQ(Gui::commands().size(), 1u);
    EXPECT_NEAR(Gui::commands()[0].matrix.rotationDegrees(), -30, 1e-3f);
    Gui::color = Color{0, 0, 0, 1};
    step(1);  // turns do not pile up from frame to frame, nor commands
    ASSERT_EQ(Gui::commands().size(), 1u);
    EXPECT_NEAR(Gui::commands()[0].matrix.rotationDegrees(), -30, 1e-3f);
    EXPECT_EQ(Gui::commands()[0].color, (Color{1, 1, 1, 1}));
    GuiDrawer::draw = false;
    step(1);  // a frame that draws nothing shows nothing
    EXPECT_TRUE(Gui::commands().empty());
    EXPECT_EQ(Gui::matrix(), GuiMatrix::identity());
    GuiDrawer::draw = true;
}

}  // namespace
}  // namespace kd::test
