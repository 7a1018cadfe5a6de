// The garage camera's background: fades of `speed` seconds through the colour list, round and
// round.

#include <gtest/gtest.h>

#include "garage/CamBackgraund.h"
#include "platform/render/Camera.h"
#include "tests/platform/EngineFixture.h"

namespace {

using namespace kd;

class CamBackgraundTest : public test::EngineFixture {
protected:
    void start(const std::string& colours, float speed) {
        loadScene("bg", R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "Camera", "backgroundColor": [0, 0, 0, 1]},
            {"type": "CamBackgraund", "m_Colors": )" + colours + R"(, "speed": )" + std::to_string(speed) + R"(}]}]})");
        cam = comp<Camera>("Main Camera");
        bg = comp<CamBackgraund>("Main Camera");
    }
    Camera* cam = nullptr;
    CamBackgraund* bg = nullptr;
};

TEST_F(CamBackgraundTest, TwoColoursAtSpeedTwoFadeThereAndBack) {
    start(R"([[1, 0, 0, 1], [0, 0, 1, 1]])", 2);
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // Walk the clock and compare with the blend the rule gives, fade by fade.
    float t = 0;
    Color last{};
    int fades = 0;
    for (int i = 0; i < 40; ++i) {
        step(1, 0.25);
        t += 0.25f;
        if (bg->progress >= 1) {
            ++fades;
            EXPECT_EQ(cam->backgroundColor, last) << "the frame that ends a fade sets no colour";
            continue;
        }
        float p = bg->progress;
        bool fromRed = bg->index == 0;
        Color want = fromRed ? Color::lerp(red, blue, p) : Color::lerp(blue, red, p);
        EXPECT_NEAR(cam->backgroundColor.r, want.r, 1e-5f) << t;
        EXPECT_NEAR(cam->backgroundColor.b, want.b, 1e-5f) << t;
        EXPECT_NE(bg->index, bg->nextIndex);
        last = cam->backgroundColor;
    }
    // Ten seconds of fades of two seconds each, plus the frame each ends on.
    EXPECT_GE(fades, 4);
    EXPECT_LE(fades, 5);
}

TEST_F(CamBackgraundTest, HalfWayThroughTheFirstFadeIsAnEvenBlend) {
    start(R"(["#ff0000", "#0000ff", "#00ff00"])", 2);
    step(1, 1.0);  // t = 1: progress 0.5
    EXPECT_EQ(bg->index, 0);
    EXPECT_EQ(bg->nextIndex, 1);
    EXPECT_NEAR(bg->progress, 0.5f, 1e-5f);
    EXPECT_NEAR(cam->backgroundColor.r, 0.5f, 1e-5f);
    EXPECT_NEAR(cam->backgroundColor.b, 0.5f, 1e-5f);
    step(1, 1.0);  // t = 2: the fade ends
    EXPECT_EQ(bg->index, 1);
    EXPECT_EQ(bg->nextIndex, 2);
    EXPECT_FLOAT_EQ(bg->startTime, 2);
    step(1, 1.5);  // t = 3.5: three quarters from blue to green
    EXPECT_NEAR(cam->backgroundColor.b, 0.25f, 1e-5f);
    EXPECT_NEAR(cam->backgroundColor.g, 0.75f, 1e-5f);
    step(1, 0.5);  // t = 4: on to green -> red
    EXPECT_EQ(bg->index, 2);
    EXPECT_EQ(bg->nextIndex, 0);
}

TEST_F(CamBackgraundTest, AnEmptyListSetsNothing) {
    start("[]", 1);
    step(10, 0.25);
    EXPECT_EQ(cam->backgroundColor, (Color{0, 0, 0, 1}));
}

}  // namespace
