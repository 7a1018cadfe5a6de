#pragma once
// A hidden 320 x 180 window shared by a test suite, a fresh engine per test, and ways to load a
// scene from JSON text, draw it with the scene renderer and read pixels back.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SceneRenderer.h"

namespace kd::test {

constexpr int kW = 320, kH = 180;

using Rgb = std::array<int, 3>;

class RenderWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings ws;
        ws.width = kW;
        ws.height = kH;
        ws.hidden = true;
        ws.vsync = false;
        std::string error;
        window_ = GlWindow::open(ws, error).release();
        if (!window_) openError_ = error;
    }
    static void TearDownTestSuite() {
        if (window_) {
            SceneRenderer::shutdown();
            GlTextures::clear();
        }
        delete window_;
        window_ = nullptr;
    }

    /// Materials are engine-wide: each test defines its own after this clears them.
    RenderWindowFixture() {
        Log::setEcho(false);
        engine_ = std::make_unique<Engine>();
        engine_->setAssetDir("/nonexistent/kestrala-test-assets");
        MaterialLibrary::clear();
    }
    ~RenderWindowFixture() override {
        engine_.reset();
        MaterialLibrary::clear();
        Log::setEcho(true);
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no display: " << openError_;
    }

    void load(const std::string& json) {
        Engine* e = engine_.get();
        engine_->registerScene("t", [e, json] { return SceneLoader::parse(*e, json, "t.json"); });
        Result<void> r = engine_->loadNow("t");
        ASSERT_TRUE(r) << r.error();
        engine_->frame(1.0 / 60);
    }
    void draw() { SceneRenderer::render(engine_->scene(), kW, kH); }
    /// A pixel of the bound framebuffer, origin bottom left.
    static Rgb readPixel(int x, int y) {
        unsigned char px[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }
    /// A pixel of the screen, origin bottom left.
    static Rgb screen(int x, int y) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return readPixel(x, y);
    }
    static bool near(Rgb a, Rgb b, int tol = 12) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > tol) return false;
        return true;
    }
    static std::string show(Rgb c) {
        return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
    }

    static inline GlWindow* window_ = nullptr;
    static inline std::string openError_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace kd::test
