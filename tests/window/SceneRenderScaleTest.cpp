// The 3D view drawn at a lower scale and stretched over the screen keeps the picture where it
// was: objects at the same screen pixels in the same colours, the interface over it exactly as
// over a full-size view (it is drawn first and the view put under it), and the statistics give
// the size the view was drawn at. The stretch smooths slanted edges and leaves flat areas alone.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderScale.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"
#include "tests/window/RenderWindowFixture.h"

namespace kd::test {
namespace {

class SceneRenderScaleTest : public RenderWindowFixture {
protected:
    SceneRenderScaleTest() {
        MaterialLibrary::define("green", ShaderKind::Unlit)->setColor("_Color", {0, 1, 0, 1});
        Input::setScreenSize(kW, kH);
    }
    ~SceneRenderScaleTest() override {
        SceneRenderer::setRenderScale(RenderScale::kMax);
        SceneRenderer::setAntialias(false);
        UiRenderer::shutdown();
        Input::setScreenSize(1280, 720);
    }
    // Draws at `scale`, with the interface when `withUi`.
    void drawAt(float scale, bool withUi) {
        SceneRenderer::setRenderScale(scale);
        if (withUi)
            SceneRenderer::render(engine_->scene(), kW, kH, [] { UiRenderer::render(kW, kH); });
        else
            SceneRenderer::render(engine_->scene(), kW, kH);
    }
    // The whole screen, rows bottom up, RGBA.
    static std::vector<unsigned char> grab() {
        std::vector<unsigned char> px(static_cast<std::size_t>(kW) * kH * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    // The first column from the left, along row `y`, whose green passes half.
    static int greenEdge(int y) {
        for (int x = 0; x < kW; ++x)
            if (screen(x, y)[1] > 128) return x;
        return -1;
    }
};

// A green box right of centre (it spans about x 171..216 on screen) on a dark blue background, and a half-transparent white panel
// over the left half of the screen.
constexpr int kBoxX = 195;  // a column through the box's middle

const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#102040",
     "fieldOfView": 60, "farClipPlane": 100}]},
  {"name": "Box", "position": [1.5, 0, 8], "components": [{"type": "MeshFilter", "shape": "box",
     "size": [2, 2, 2]}, {"type": "MeshRenderer", "material": "green"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceWidth": 320, "referenceHeight": 180}],
   "children": [{"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
     "anchorMax": [0.5, 1], "sizeDelta": [0, 0]}, {"type": "Image", "color": [1, 1, 1, 0.5],
     "raycastTarget": false}]}]}
]})";

TEST_F(SceneRenderScaleTest, ObjectsStayWhereTheyAreAtEveryScale) {
    load(kScene);
    drawAt(1, false);
    const int fullEdge = greenEdge(kH / 2);
    const Rgb fullBox = screen(kBoxX, kH / 2), fullBack = screen(kW / 4, kH / 8);
    ASSERT_GT(fullEdge, kW / 2) << "the box is right of centre";
    ASSERT_GT(fullBox[1], 200) << show(fullBox);
    EXPECT_EQ(SceneRenderer::lastStats().viewWidth, kW);
    struct Case {
        float scale;
        int viewW, viewH;
    } cases[] = {{0.75f, 240, 135}, {0.5f, 160, 90}, {0.25f, 80, 45}};
    for (const Case& c : cases) {
        drawAt(c.scale, false);
        EXPECT_EQ(SceneRenderer::lastStats().viewWidth, c.viewW) << c.scale;
        EXPECT_EQ(SceneRenderer::lastStats().viewHeight, c.viewH) << c.scale;
        // One view pixel is 1 / scale screen pixels wide: the edge moves by less than that.
        const int edge = greenEdge(kH / 2);
        EXPECT_LE(std::abs(edge - fullEdge), static_cast<int>(1 / c.scale) + 1) << c.scale;
        EXPECT_TRUE(near(screen(kBoxX, kH / 2), fullBox, 4)) << c.scale << ": " << show(screen(kBoxX, kH / 2));
        EXPECT_TRUE(near(screen(kW / 4, kH / 8), fullBack, 4)) << c.scale << ": " << show(screen(kW / 4, kH / 8));
    }
}

// A green box turned 30 degrees on the dark blue: its edges are slanted and stair-stepped, at a
// quarter scale and at full size (which goes through the stretch once smoothing is on). Smoothed,
// pixels along them change; every pixel whose neighbourhood is one flat colour (the background,
// the box's face) keeps exactly the unsmoothed colour.
TEST_F(SceneRenderScaleTest, TheStretchSmoothsSlantedEdgesAndKeepsFlatAreas) {
    load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#102040",
         "fieldOfView": 60, "farClipPlane": 100}]},
      {"name": "Box", "position": [0, 0, 8], "euler": [0, 0, 30], "components": [{"type": "MeshFilter",
         "shape": "box", "size": [4, 4, 1]}, {"type": "MeshRenderer", "material": "green"}]}]})");
    ASSERT_FALSE(SceneRenderer::antialias()) << "off until a window loop chooses";
    for (float scale : {0.25f, 1.0f}) {
        SCOPED_TRACE(scale);
        SceneRenderer::setAntialias(false);
        drawAt(scale, false);
        const std::vector<unsigned char> plain = grab();
        EXPECT_EQ(SceneRenderer::lastStats().viewWidth, RenderScale::pixels(kW, scale));
        SceneRenderer::setAntialias(true);
        drawAt(scale, false);
        const std::vector<unsigned char> smooth = grab();
        EXPECT_EQ(SceneRenderer::lastStats().viewWidth, RenderScale::pixels(kW, scale));
        auto at = [](const std::vector<unsigned char>& px, int x, int y, int c) {
            return static_cast<int>(
                px[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4 +
                   static_cast<std::size_t>(c)]);
        };
        // Flat: the plain picture is one colour for 6 screen pixels (1.5 view pixels) around.
        constexpr int kR = 6;
        int changedOnEdges = 0, flat = 0;
        for (int y = kR; y < kH - kR; ++y)
            for (int x = kR; x < kW - kR; ++x) {
                bool uniform = true;
                for (int dy = -kR; dy <= kR && uniform; ++dy)
                    for (int dx = -kR; dx <= kR && uniform; ++dx)
                        for (int c = 0; c < 3 && uniform; ++c)
                            uniform = at(plain, x + dx, y + dy, c) == at(plain, x, y, c);
                int diff = 0;
                for (int c = 0; c < 3; ++c)
                    diff = std::max(diff, std::abs(at(plain, x, y, c) - at(smooth, x, y, c)));
                if (uniform) {
                    ++flat;
                    ASSERT_EQ(diff, 0) << "flat pixel " << x << " " << y << " changed";
                } else if (diff > 8) {
                    ++changedOnEdges;
                }
            }
        EXPECT_GT(flat, kW * kH / 2) << "most of the picture is flat";
        EXPECT_GT(changedOnEdges, 100) << "the box's slanted edges are smoothed";
        // Well inside the box and out in the background, colours are as without smoothing.
        EXPECT_TRUE(near(screen(kW / 2, kH / 2),
                         {at(plain, kW / 2, kH / 2, 0), at(plain, kW / 2, kH / 2, 1),
                          at(plain, kW / 2, kH / 2, 2)},
                         0));
        EXPECT_GT(screen(kW / 2, kH / 2)[1], 200);
        EXPECT_TRUE(near(screen(10, 10), {16, 32, 64}, 2)) << show(screen(10, 10));
    }
}

TEST_F(SceneRenderScaleTest, TheInterfaceLiesOverAScaledViewAsOverAFullOne) {
    load(kScene);
    UiSystem::invalidate();
    // Under the panel (background only), beside it, and the box beside it.
    const int spots[][2] = {{kW / 4, kH / 2}, {kW / 4, 10}, {kBoxX, kH / 2}, {kW - 5, 5}};
    drawAt(1, true);
    Rgb full[4];
    for (int i = 0; i < 4; ++i) full[i] = screen(spots[i][0], spots[i][1]);
    // Half white over the dark blue background: well lighter than the background alone.
    ASSERT_GT(full[0][0], 100) << show(full[0]);
    ASSERT_GT(full[2][1], 200) << "the box beside the panel: " << show(full[2]);
    for (float scale : {0.5f, 0.25f}) {
        drawAt(scale, true);
        for (int i = 0; i < 4; ++i) {
            Rgb got = screen(spots[i][0], spots[i][1]);
            EXPECT_TRUE(near(got, full[i], 4)) << "scale " << scale << ", pixel " << spots[i][0] << " "
                                               << spots[i][1] << ": " << show(got) << ", full size "
                                               << show(full[i]);
        }
    }
}

}  // namespace
}  // namespace kd::test
