// The 3D renderer drawing real pixels in a hidden window: colours where the camera sees a box and
// the background elsewhere, +X on the right of the picture, the far clip, a mirror camera drawing
// into a texture, one shared material repainting every box, and the blending of glass and glow.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/services/ImageCodec.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/TextureLibrary.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SceneRenderer.h"
#include "tests/window/RenderWindowFixture.h"

namespace kd::test {
namespace {

class SceneRenderTest : public RenderWindowFixture {
protected:
    SceneRenderTest() {
        auto unlit = [](const char* name, Color c) {
            MaterialLibrary::define(name, ShaderKind::Unlit)->setColor("_Color", c);
        };
        unlit("red", {1, 0, 0, 1});
        unlit("green", {0, 1, 0, 1});
        unlit("yellow", {1, 1, 0, 1});
        unlit("white", {1, 1, 1, 1});
        unlit("paint", {1, 0, 0, 1});
        MaterialLibrary::define("litred")->setColor("_Color", {1, 0, 0, 1});
        TextureLibrary::add("test_teal", Texture::solid(4, 4, 0, 128, 255));
        MaterialLibrary::define("teal", ShaderKind::Unlit)->setTexture("_MainTex", TextureLibrary::get("test_teal"));
        MaterialLibrary::define("tint", ShaderKind::Transparent)->setColor("_Color", {0, 0, 0, 0.5f});
        MaterialLibrary::define("glow", ShaderKind::Additive)->setColor("_TintColor", {0, 0, 0.5f, 0.5f});
    }
    /// Writes the screen to $KESTRALA_TEST_OUT/NAME.png when that folder is given (for looking).
    static void keep(const std::string& name) {
        const char* dir = std::getenv("KESTRALA_TEST_OUT");
        if (!dir || !*dir) return;
        Texture t;
        t.width = kW;
        t.height = kH;
        t.rgba.resize(static_cast<std::size_t>(kW) * kH * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<std::uint8_t> rows(t.rgba.size());
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < kH; ++y)  // GL's first row is the bottom
            std::copy_n(rows.data() + static_cast<std::size_t>(kH - 1 - y) * kW * 4, kW * 4,
                        t.rgba.data() + static_cast<std::size_t>(y) * kW * 4);
        Result<std::string> png = ImageCodec::encodePng(t);
        if (png) std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary) << png.value();
    }
};

// A camera at the origin looking along +Z over a blue background, with boxes placed per test.
std::string sceneWith(const std::string& objects, const std::string& background = "#0000ff") {
    return R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": ")" + background +
           R"(", "fieldOfView": 60, "farClipPlane": 100}]})" +
           (objects.empty() ? "" : ",\n" + objects) + "]}";
}

std::string box(const char* name, const char* pos, const char* material, const char* size = "[1, 1, 1]") {
    return std::string(R"({"name": ")") + name + R"(", "position": )" + pos +
           R"(, "components": [{"type": "MeshFilter", "shape": "box", "size": )" + size +
           R"(}, {"type": "MeshRenderer", "material": ")" + material + R"("}]})";
}

TEST_F(SceneRenderTest, ARedBoxIsRedWhereTheCameraSeesItAndTheBackgroundElsewhere) {
    load(sceneWith(box("Red", "[0, 0, 5]", "red") + "," + box("Green", "[2.5, 0, 8]", "green", "[0.8, 0.8, 0.8]") +
                   "," + box("Teal", "[0, 2, 8]", "teal", "[0.8, 0.8, 0.8]")));
    draw();
    // A textured material shows its texture (times a white "_Color").
    int ty = static_cast<int>((0.5f + 0.5f * (2.0f / 8) / 0.57735f) * kH);
    EXPECT_TRUE(near(screen(kW / 2, ty), {0, 128, 255})) << show(screen(kW / 2, ty));
    EXPECT_TRUE(near(screen(kW / 2, kH / 2), {255, 0, 0})) << show(screen(kW / 2, kH / 2));
    EXPECT_TRUE(near(screen(2, 2), {0, 0, 255})) << show(screen(2, 2));
    EXPECT_TRUE(near(screen(kW - 3, kH - 3), {0, 0, 255}));
    // +X is on the right of the picture: the green box sits right of the centre, at the
    // height of the centre, and nothing green is on the left.
    // Its centre projects to x = 0.5 + 0.5 * (2.5 / 8) / tan(30) / (16/9) of the width.
    int gx = static_cast<int>((0.5f + 0.5f * (2.5f / 8) / 0.57735f / (16.0f / 9)) * kW);
    EXPECT_TRUE(near(screen(gx, kH / 2), {0, 255, 0})) << show(screen(gx, kH / 2));
    EXPECT_TRUE(near(screen(kW - gx, kH / 2), {0, 0, 255})) << show(screen(kW - gx, kH / 2));
}

TEST_F(SceneRenderTest, NearerSurfacesHideFartherOnesWhateverTheDrawingOrder) {
    // The wall's centre is nearer than the small box's, so the wall is drawn first; the box's
    // front face is nearer still. Only front faces and the depth test together show the box.
    load(sceneWith(box("Small", "[0, 0, 4]", "red", "[1, 1, 1]") + "," + box("Wall", "[0, 0, 3.9]", "green", "[8, 8, 0.2]") +
                   "," + box("Far", "[0, 0, 30]", "yellow", "[50, 50, 1]")));
    draw();
    // The wall (z 3.8..4.0) stands in front of the box's far half but its front face (z 3.8)
    // is behind the box's front face (z 3.5): the box shows in the middle.
    EXPECT_TRUE(near(screen(kW / 2, kH / 2), {255, 0, 0})) << show(screen(kW / 2, kH / 2));
    EXPECT_TRUE(near(screen(4, kH / 2), {0, 255, 0})) << show(screen(4, kH / 2));
}

TEST_F(SceneRenderTest, ALitBoxFacingTheSunIsBrighterThanItsShadedSide) {
    // The sun shines along its +Z: pitched 90 it shines straight down onto the box's top.
    load(sceneWith(R"({"name": "Sun", "euler": [90, 0, 0], "components": [{"type": "Light", "lightType": 0, "intensity": 1}]},
                      {"name": "Env", "components": [{"type": "RenderSettings", "ambientLight": [0.2, 0.2, 0.2, 1]}]},)" +
                       box("Box", "[0, -1.2, 4]", "litred", "[1.5, 1, 1.5]")));
    // From above and in front, the camera sees the top face (lit) and the front face (shaded).
    GameObject* cam = engine_->scene().find("Cam");
    cam->transform().setPosition({0, 1.5f, 0});
    cam->transform().setEulerAngles({30, 0, 0});
    draw();
    keep("lit_box");
    // Where the camera's rays meet the box: the top face lies near the picture's middle, the
    // front face below it. Sample a column down the middle and keep the brightest and dimmest red.
    int hi = 0, lo = 255;
    for (int y = 0; y < kH; y += 2) {
        Rgb c = screen(kW / 2, y);
        if (c[2] > 40 || c[1] > 40) continue;  // background or not red
        hi = std::max(hi, c[0]);
        lo = std::min(lo, c[0]);
    }
    EXPECT_GT(hi, 200);            // top: ambient 0.2 + sun 1
    EXPECT_LT(lo, 90);             // front, facing away from the sun: ambient only (0.2 * 255 = 51)
    EXPECT_GT(lo, 25);
}

TEST_F(SceneRenderTest, ABoxBeyondTheFarClipIsNotDrawn) {
    struct Case {
        float farClip;
        bool drawn;
    } cases[] = {{40, false}, {60, true}, {49.2f, false}};
    for (const Case& c : cases) {
        load(sceneWith(box("Far", "[0, 0, 50]", "red", "[3, 3, 1]")));
        engine_->scene().find("Cam")->getComponent<Camera>()->farClipPlane = c.farClip;
        draw();
        Rgb px = screen(kW / 2, kH / 2);
        EXPECT_EQ(near(px, {255, 0, 0}), c.drawn) << "far clip " << c.farClip << ": " << show(px);
        EXPECT_EQ(near(px, {0, 0, 255}), !c.drawn) << "far clip " << c.farClip;
    }
}

TEST_F(SceneRenderTest, AMirrorCameraDrawsWhatIsBehindIntoItsTexture) {
    load(sceneWith(box("Ahead", "[0, 0, 6]", "green") + "," + box("Behind", "[0, 0, -6]", "yellow") + R"(,
      {"name": "MirrorCam", "euler": [0, 180, 0], "components": [{"type": "Camera", "targetTexture": "rt_mirror",
         "targetWidth": 128, "targetHeight": 64, "backgroundColor": "#202020", "mirrorImage": true}]},
      )" + box("Left", "[3, 0, -6]", "red", "[1, 1, 1]")));
    draw();
    EXPECT_TRUE(near(screen(kW / 2, kH / 2), {0, 255, 0}));  // the screen shows what is ahead
    TextureRef rt = TextureLibrary::get("rt_mirror");
    ASSERT_EQ(rt->width, 128);
    ASSERT_EQ(rt->height, 64);
    glBindFramebuffer(GL_FRAMEBUFFER, GlTextures::renderTarget(rt, 128, 64));
    EXPECT_TRUE(near(readPixel(64, 32), {255, 255, 0})) << show(readPixel(64, 32));
    EXPECT_TRUE(near(readPixel(2, 2), {32, 32, 32})) << show(readPixel(2, 2));
    // The red box is at world +X behind the driver. Looking back it is on the camera's left;
    // a mirror shows it reversed, on the right, where a driver's rear-view mirror shows it.
    bool rightRed = false, leftRed = false;
    for (int x = 0; x < 128; ++x) {
        Rgb c = readPixel(x, 32);
        if (near(c, {255, 0, 0})) (x > 64 ? rightRed : leftRed) = true;
    }
    EXPECT_TRUE(rightRed);
    EXPECT_FALSE(leftRed);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(SceneRenderTest, RepaintingASharedMaterialOnceChangesEveryBoxUsingIt) {
    load(sceneWith(box("L", "[-1.5, 0, 6]", "paint") + "," + box("R", "[1.5, 0, 6]", "paint")));
    int lx = static_cast<int>((0.5f - 0.5f * (1.5f / 6) / 0.57735f / (16.0f / 9)) * kW), rx = kW - lx;
    draw();
    EXPECT_TRUE(near(screen(lx, kH / 2), {255, 0, 0}));
    EXPECT_TRUE(near(screen(rx, kH / 2), {255, 0, 0}));
    MaterialLibrary::get("paint")->setColor("_Color", Color::fromBytes(255, 128, 0));
    draw();
    EXPECT_TRUE(near(screen(lx, kH / 2), {255, 128, 0})) << show(screen(lx, kH / 2));
    EXPECT_TRUE(near(screen(rx, kH / 2), {255, 128, 0})) << show(screen(rx, kH / 2));
}

TEST_F(SceneRenderTest, GlassBlendsOverWhatIsBehindAndGlowAddsToIt) {
    struct Case {
        const char* front;
        Rgb expected;
    } cases[] = {
        {"tint", {128, 128, 128}},  // half-transparent black over white: grey
        {"glow", {255, 255, 255}},  // added blue saturates white
        {"red", {255, 0, 0}},       // opaque in front hides the white
    };
    for (const Case& c : cases) {
        load(sceneWith(box("Back", "[0, 0, 8]", "white", "[4, 4, 0.2]") + "," + box("Front", "[0, 0, 5]", c.front)));
        draw();
        EXPECT_TRUE(near(screen(kW / 2, kH / 2), c.expected, 14)) << c.front << ": " << show(screen(kW / 2, kH / 2));
    }
    // Glow over the blue-free background adds its blue: tint 0.5 * alpha 0.5 * 2 = 0.5 of blue.
    MaterialLibrary::get("glow")->setColor("_TintColor", {0.5f, 0, 0, 0.5f});
    load(sceneWith(box("Front", "[0, 0, 5]", "glow"), "#000000"));
    draw();
    EXPECT_TRUE(near(screen(kW / 2, kH / 2), {128, 0, 0}, 14)) << show(screen(kW / 2, kH / 2));
}

TEST_F(SceneRenderTest, ALensFlareShinesWhileItsLightIsInSightAndFadesBehindABox) {
    load(sceneWith(R"({"name": "Lamp", "position": [0, 0, 10], "components": [{"type": "LensFlare", "flare": "head_0",
                          "fadeDistance": 0}]})",
                   "#000000"));
    for (int i = 0; i < 6; ++i) draw();  // sight is tested a frame ahead and eases in
    Rgb lit = screen(kW / 2, kH / 2);
    EXPECT_GT(lit[0] + lit[1] + lit[2], 600) << show(lit);
    EXPECT_TRUE(near(screen(2, 2), {0, 0, 0}));  // a glow, not a full-screen wash

    // A wall between the camera and the lamp: the flare fades out over a few frames.
    load(sceneWith(R"({"name": "Lamp", "position": [0, 0, 10], "components": [{"type": "LensFlare", "flare": "head_0",
                          "fadeDistance": 0}]},)" + box("Wall", "[0, 0, 5]", "green", "[1, 1, 0.2]"),
                   "#000000"));
    for (int i = 0; i < 8; ++i) draw();
    // Beside the wall, where the glow would spread, nothing is added.
    int x = kW / 2 + static_cast<int>(0.18f * kH);
    EXPECT_TRUE(near(screen(x, kH / 2), {0, 0, 0})) << show(screen(x, kH / 2));
}

}  // namespace
}  // namespace kd::test
