#pragma once
// A hidden 640 x 240 window shared by a suite of thumbnail tests, a fresh engine per test, a
// canvas of RawImages showing named textures, one interface frame, and a GL texture read back.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/TextureLibrary.h"
#include "garage/look/Thumbnails.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {

constexpr int kW = 640, kH = 240;
constexpr int kS = Thumbnails::kSize;

class ThumbnailWindowFixture : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        WindowSettings s;
        s.width = kW;
        s.height = kH;
        s.hidden = true;
        s.vsync = false;
        std::string error;
        window_ = GlWindow::open(s, error).release();
        if (!window_) openError_ = error;
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no display: " << openError_;
        Input::setScreenSize(kW, kH);
        // The parts' own materials, as the game's data defines them.
        MaterialLibrary::define("rim")->setColor("_Color", {0.75f, 0.77f, 0.8f, 1});
        MaterialLibrary::define("driver")->setColor("_Color", {1, 0.55f, 0.05f, 1});
    }
    void TearDown() override {
        if (!window_) return;
        SceneRenderer::shutdown();  // forgets the drawn thumbnails too
        UiRenderer::shutdown();
        GlTextures::clear();
        TextureLibrary::clear();
        MaterialLibrary::clear();
        Input::setScreenSize(1280, 720);
    }

    /// A canvas of the window's size with one 100 x 100 RawImage per texture name, left to
    /// right and then a second row, 10 units apart.
    void loadPictures(const std::vector<std::string>& textures) {
        std::string children;
        for (std::size_t i = 0; i < textures.size(); ++i) {
            float x = 10 + static_cast<float>(i % 5) * 110, y = 10 + static_cast<float>(i / 5) * 115;
            if (i) children += ",";
            children += R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
                        std::to_string(y) +
                        R"(, 0], "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                            "pivot": [0, 0], "sizeDelta": [100, 100]}, {"type": "RawImage", "texture": ")" +
                        textures[i] + R"("}]})";
        }
        loadScene("ui", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas",
            "referenceWidth": 640, "referenceHeight": 240}], "children": [)" + children + "]}]}");
        UiSystem::invalidate();
        step();
    }
    /// One frame of the interface over a dark backdrop.
    void drawFrame() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(0.08f, 0.1f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UiRenderer::render(kW, kH);
    }
    /// The pixels of a GL texture of the thumbnails' size, RGBA, first row at the bottom; every
    /// byte `fill` when the texture cannot be read.
    static std::vector<std::uint8_t> readTexture(unsigned tex, std::uint8_t fill = 0) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kS) * kS * 4, fill);
        if (!tex) return px;
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glReadPixels(0, 0, kS, kS, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        return px;
    }

    static inline GlWindow* window_ = nullptr;
    static inline std::string openError_;
};

}  // namespace kd::test
