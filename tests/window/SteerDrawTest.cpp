// The steering wheel as drawn in a hidden window: the game's own picture, its red mark at the
// top when straight, and turned the right way on screen for either side of the wheel.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "driving/steer.h"
#include "platform/input/Input.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/UiRenderer.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

constexpr int kW = 320, kH = 240;

class SteerDraw : public EngineFixture {
protected:
    void SetUp() override {
        WindowSettings s;
        s.width = kW;
        s.height = kH;
        s.hidden = true;
        s.vsync = false;
        std::string error;
        window_ = GlWindow::open(s, error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        Input::setScreenSize(kW, kH);
        previousStore_ = installSavedStore(makeMemoryStore());
        steer::wheelAngle = 0;
        steer::wheelFreeSpeed = 0;  // the wheel stays where a case puts it
    }
    void TearDown() override {
        steer::wheelAngle = 0;
        steer::wheelFreeSpeed = 500;
        if (!window_) return;
        installSavedStore(std::move(previousStore_));
        UiRenderer::shutdown();
        GlTextures::clear();
        window_.reset();
        Input::setScreenSize(1280, 720);
    }
    /// Draws a frame and returns the centroid of the mark's red, seen from the wheel's centre,
    /// as a unit direction in GUI coordinates (y down); false when no red was found.
    bool markDirection(Vec2& dir) {
        step(1);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(0.1f, 0.3f, 0.15f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UiRenderer::render(kW, kH);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kW) * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const steer& s = *scene().findObjectOfType<steer>();
        const Vec2 c = s.wheelPosition.center();
        const float side = s.wheelPosition.width;
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* p = &px[(static_cast<std::size_t>(kH - 1 - y) * kW + x) * 4];
                const Vec2 d{static_cast<float>(x) + 0.5f - c.x, static_cast<float>(y) + 0.5f - c.y};
                // The hub's badge is red too; only the rim's mark is far from the centre.
                if (p[0] > 170 && p[1] < 90 && p[2] < 90 && d.length() > side * 0.3f)
                    sx += d.x, sy += d.y, ++n;
            }
        if (n < 8) return false;
        const float len = std::hypot(static_cast<float>(sx), static_cast<float>(sy));
        dir = {static_cast<float>(sx) / len, static_cast<float>(sy) / len};
        return true;
    }
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<SavedStore> previousStore_;
};

TEST_F(SteerDraw, TheWheelTurnsOnScreenAsItsAngleSays) {
    struct Case {
        const char* what;
        int control;
        float angle;
        Vec2 mark;  // expected direction of the mark from the centre, GUI (y down)
    } cases[] = {
        {"straight ahead: the mark on top", 0, 0, {0, -1}},
        {"turned right a quarter: the mark at the right", 0, -90, {1, 0}},
        {"turned left a quarter: the mark at the left", 0, 90, {-1, 0}},
        {"turned left 45 on the right-hand wheel", 1, 45, {-0.7071f, -0.7071f}},
        {"full right lock", 1, -500, {std::sin(500 * 3.14159265f / 180), -std::cos(500 * 3.14159265f / 180)}},
    };
    for (const Case& c : cases) {
        savedStore().setInt("control", c.control);
        loadScene("wheel", R"({"objects": [{"name": "Controls", "components": [{"type": "Canvas"}],
            "children": [{"name": "SteerLeft", "components": [{"type": "steer"}]}]}]})");
        step(1);
        steer::wheelAngle = c.angle;
        Vec2 dir;
        ASSERT_TRUE(markDirection(dir)) << c.what << ": the wheel's red mark is drawn";
        EXPECT_NEAR(dir.x, c.mark.x, 0.12f) << c.what;
        EXPECT_NEAR(dir.y, c.mark.y, 0.12f) << c.what;
    }
}

}  // namespace
}  // namespace kd::test
