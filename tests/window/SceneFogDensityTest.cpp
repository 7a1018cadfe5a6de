// A negative fog density from scene data must not brighten what the camera sees: a grey box in
// exponential fog of density -0.05 looks as it does without fog.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/MaterialLibrary.h"
#include "tests/window/RenderWindowFixture.h"

namespace kd::test {
namespace {

using SceneRenderFogTest = RenderWindowFixture;

TEST_F(SceneRenderFogTest, ANegativeFogDensityDrawsLikeNoFog) {
    MaterialLibrary::define("grey", ShaderKind::Unlit)->setColor("_Color", {0.4f, 0.4f, 0.4f, 1});
    auto scene = [](const std::string& settings) {
        return R"({"objects": [
          {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#000000", "farClipPlane": 100}]},
          {"name": "Env", "components": [{"type": "RenderSettings", )" + settings + R"(}]},
          {"name": "Box", "position": [0, 0, 40], "components": [{"type": "MeshFilter", "shape": "box", "size": [20, 20, 1]},
                                                            {"type": "MeshRenderer", "material": "grey"}]}]})";
    };
    load(scene(R"("fog": false)"));
    draw();
    Rgb plain = screen(kW / 2, kH / 2);
    ASSERT_TRUE(near(plain, {102, 102, 102})) << show(plain);
    for (int mode : {1, 2}) {
        load(scene(R"("fog": true, "fogColor": "#000000", "fogDensity": -0.05, "fogMode": )" + std::to_string(mode)));
        draw();
        Rgb fogged = screen(kW / 2, kH / 2);
        EXPECT_TRUE(near(fogged, plain)) << "mode " << mode << ": " << show(fogged);
    }
}

}  // namespace
}  // namespace kd::test
