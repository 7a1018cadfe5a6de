// The renderer's shortcuts must not change the picture: a spot light lights only what its cone
// reaches (objects outside it skip the light in the shader), and a mirror camera redrawing every
// second frame on software GL keeps its last picture in between and catches up on the next.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlUtil.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SceneRenderer.h"
#include "tests/window/RenderWindowFixture.h"

namespace kd::test {
namespace {

class SceneRenderCostTest : public RenderWindowFixture {
protected:
    SceneRenderCostTest() {
        MaterialLibrary::define("green", ShaderKind::Unlit)->setColor("_Color", {0, 1, 0, 1});
        MaterialLibrary::define("yellow", ShaderKind::Unlit)->setColor("_Color", {1, 1, 0, 1});
        MaterialLibrary::define("red", ShaderKind::Unlit)->setColor("_Color", {1, 0, 0, 1});
        MaterialLibrary::define("matwhite")->setColor("_Color", {1, 1, 1, 1});
    }
};

std::string box(const std::string& name, const std::string& pos, const std::string& material,
                const std::string& size = "[1, 1, 1]") {
    return R"({"name": ")" + name + R"(", "position": )" + pos +
           R"(, "components": [{"type": "MeshFilter", "shape": "box", "size": )" + size +
           R"(}, {"type": "MeshRenderer", "material": ")" + material + R"("}]})";
}

// A camera at the origin looking along +Z at a grey-ambient world, no sun, and a spot light
// beside the camera shining along +Z with a 30 degree cone.
std::string spotScene(const std::string& objects) {
    return R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#000000",
         "fieldOfView": 60, "farClipPlane": 100}]},
      {"name": "Env", "components": [{"type": "RenderSettings", "ambientLight": [0.2, 0.2, 0.2, 1]}]},
      {"name": "Spot", "position": [0, 0, 0], "components": [{"type": "Light", "lightType": 2,
         "color": "#ffffff", "intensity": 2, "range": 30, "spotAngle": 30}]},
      )" + objects + "]}";
}

TEST_F(SceneRenderCostTest, ASpotLightsWhatItsConeReachesAndNothingBesideIt) {
    // Where each box shows on the screen and whether the cone reaches that part of it. A box
    // straddling the cone's edge has its centre outside the cone yet must still be lit where the
    // cone touches it.
    struct Case {
        const char* what;
        std::string pos, size;
        int px, py;   // a pixel on the box
        bool lit;
    } cases[] = {
        {"straight ahead", "[0, 0, 8]", "[1, 1, 0.2]", kW / 2, kH / 2, true},
        {"off to the side, outside the cone", "[6, 0, 10]", "[1, 1, 0.2]", kW / 2 + 95, kH / 2, false},
        {"straddling the edge, centre outside", "[3.2, 0, 10]", "[4.4, 1, 0.2]", kW / 2 + 20, kH / 2, true},
    };
    for (const Case& c : cases) {
        load(spotScene(box("Box", c.pos, "matwhite", c.size)));
        draw();
        Rgb px = screen(c.px, c.py);
        ASSERT_GT(px[0], 20) << c.what << ": the box is not at the sampled pixel: " << show(px);
        // Ambient alone is 0.2 (51); the spot adds much more near its axis.
        if (c.lit)
            EXPECT_GT(px[0], 90) << c.what << ": " << show(px);
        else
            EXPECT_LT(px[0], 70) << c.what << ": " << show(px);
    }
}

TEST_F(SceneRenderCostTest, AMirrorKeepsItsPictureBetweenRedrawsAndCatchesUpOnTheNext) {
    load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#0000ff"}]},
      {"name": "MirrorCam", "euler": [0, 180, 0], "components": [{"type": "Camera", "targetTexture": "rt_cost_mirror",
         "targetWidth": 64, "targetHeight": 32, "backgroundColor": "#202020", "mirrorImage": true}]},
      )" + box("Ahead", "[0, 0, 6]", "green") + "," + box("Behind", "[0, 0, -6]", "yellow") + "]}");
    TextureRef rt = TextureLibrary::get("rt_cost_mirror");
    ASSERT_TRUE(rt);
    auto mirror = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, GlTextures::renderTarget(rt, 64, 32));
        Rgb c = readPixel(32, 16);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return c;
    };
    const bool halfRate = gl::softwareRenderer();

    draw();  // a new mirror draws on its first frame
    EXPECT_EQ(SceneRenderer::lastStats().cameras, 2);
    EXPECT_TRUE(near(mirror(), {255, 255, 0})) << show(mirror());

    // Swap the box behind for a red one: on a skipped frame the mirror still shows the yellow
    // one (not a cleared or broken texture), on the next it shows the red one.
    engine_->scene().find("Behind")->getComponent<MeshRenderer>()->material = MaterialLibrary::get("red");
    draw();
    EXPECT_EQ(SceneRenderer::lastStats().cameras, halfRate ? 1 : 2);
    EXPECT_TRUE(near(screen(kW / 2, kH / 2), {0, 255, 0}));  // the screen camera draws every frame
    EXPECT_TRUE(near(mirror(), halfRate ? Rgb{255, 255, 0} : Rgb{255, 0, 0})) << show(mirror());
    draw();
    EXPECT_EQ(SceneRenderer::lastStats().cameras, 2);
    EXPECT_TRUE(near(mirror(), {255, 0, 0})) << show(mirror());

    // A new scene's mirror draws on its first frame even straight after the old one drew.
    load(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#0000ff"}]},
      {"name": "MirrorCam", "euler": [0, 180, 0], "components": [{"type": "Camera", "targetTexture": "rt_cost_mirror",
         "targetWidth": 64, "targetHeight": 32, "backgroundColor": "#202020", "mirrorImage": true}]},
      )" + box("Behind", "[0, 0, -6]", "green") + "]}");
    draw();
    EXPECT_EQ(SceneRenderer::lastStats().cameras, 2);
    EXPECT_TRUE(near(mirror(), {0, 255, 0})) << show(mirror());
}

}  // namespace
}  // namespace kd::test
