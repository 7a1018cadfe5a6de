// The window keeps blank part thumbnails on the GPU only: their zero-filled CPU pictures are let
// go, yet every thumbnail still shows (drawn, or blank while it waits for its turn), and a
// thumbnail that code wrote pixels into keeps them.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/UiSystem.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/Thumbnails.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/ThumbnailRenderer.h"
#include "platform/window/UiRenderer.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

constexpr int kW = 640, kH = 240;
constexpr int kS = Thumbnails::kSize;

class ThumbnailMemoryTest : public EngineFixture {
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
        MaterialLibrary::define("rim")->setColor("_Color", {0.75f, 0.77f, 0.8f, 1});
    }
    void TearDown() override {
        if (!window_) return;
        SceneRenderer::shutdown();
        UiRenderer::shutdown();
        GlTextures::clear();
        TextureLibrary::clear();
        MaterialLibrary::clear();
        Input::setScreenSize(1280, 720);
    }

    /// A canvas with one 100 x 100 RawImage per texture name, in a row.
    void loadPictures(const std::vector<std::string>& textures) {
        std::string children;
        for (std::size_t i = 0; i < textures.size(); ++i) {
            if (i) children += ",";
            children += R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
                        std::to_string(10 + static_cast<int>(i % 6) * 105) + ", " +
                        std::to_string(10 + static_cast<int>(i / 6) * 110) +
                        R"(, 0], "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                            "pivot": [0, 0], "sizeDelta": [100, 100]}, {"type": "RawImage", "texture": ")" +
                        textures[i] + R"("}]})";
        }
        loadScene("ui", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas",
            "referenceWidth": 640, "referenceHeight": 240}], "children": [)" + children + "]}]}");
        UiSystem::invalidate();
        step();
    }
    void drawFrame() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(0.08f, 0.1f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UiRenderer::render(kW, kH);
    }
    /// The pixels of a GL texture of the thumbnails' size, RGBA.
    static std::vector<std::uint8_t> read(unsigned tex) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kS) * kS * 4, 77);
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
    static int opaqueCount(const std::vector<std::uint8_t>& px) {
        int n = 0;
        for (std::size_t i = 3; i < px.size(); i += 4) n += px[i] == 255;
        return n;
    }

    static inline GlWindow* window_ = nullptr;
    static inline std::string openError_;
};

TEST_F(ThumbnailMemoryTest, BlankPicturesLeaveTheCpuYetEveryThumbnailStillShows) {
    // More rims than one frame may draw: the last ones wait, blank, for a later frame.
    std::vector<std::string> names;
    for (int i = 0; i < ThumbnailRenderer::kPerFrame + 2; ++i) names.push_back(Thumbnails::name("jant", i));
    // A thumbnail that code painted on the CPU: its picture is no longer blank and stays.
    TextureRef painted = TextureLibrary::get(Thumbnails::name("spoyler", 1));
    ASSERT_TRUE(painted);
    painted->ensurePixels();
    painted->rgba[0] = 200;
    painted->touch();
    // Made, but not touched and never written: blank, so let go although nothing shows it.
    TextureRef unseen = TextureLibrary::get(Thumbnails::name("tarka", 2));
    loadPictures(names);

    drawFrame();
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        TextureRef t = TextureLibrary::get(n);
        EXPECT_TRUE(t->rgba.empty()) << "the blank picture was let go";
        EXPECT_EQ(t->width, kS);
        EXPECT_EQ(t->height, kS);
    }
    EXPECT_TRUE(unseen->rgba.empty());
    ASSERT_EQ(painted->rgba.size(), static_cast<std::size_t>(kS) * kS * 4) << "a painted picture stays";
    EXPECT_EQ(painted->rgba[0], 200);

    // The first frame drew its budget; the others show blank (transparent) textures meanwhile.
    for (std::size_t i = 0; i < names.size(); ++i) {
        TextureRef t = TextureLibrary::get(names[i]);
        SCOPED_TRACE(names[i]);
        unsigned tex = ThumbnailRenderer::texture(t);
        ASSERT_NE(tex, 0u) << "a GL texture even without CPU pixels";
        const bool drawnFirst = i < static_cast<std::size_t>(ThumbnailRenderer::kPerFrame);
        EXPECT_EQ(ThumbnailRenderer::isDrawn(t), drawnFirst);
        const auto px = read(tex);
        if (drawnFirst) EXPECT_GT(opaqueCount(px), kS * kS / 10) << "the rim is drawn";
        else EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](std::uint8_t b) { return b == 0; })) << "blank";
    }
    // One that nothing shows still has a blank texture when asked for one (immediate drawing).
    const auto unseenPx = read(ThumbnailRenderer::texture(unseen));
    EXPECT_TRUE(std::all_of(unseenPx.begin(), unseenPx.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(unseen->rgba.empty()) << "asking for its texture does not bring the CPU picture back";

    drawFrame();  // the rest get their turn
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        TextureRef t = TextureLibrary::get(n);
        EXPECT_TRUE(ThumbnailRenderer::isDrawn(t));
        EXPECT_GT(opaqueCount(read(ThumbnailRenderer::show(t))), kS * kS / 10);
    }

    // The GL textures go (a lost context): a released thumbnail is made again from zeros and
    // drawn again.
    SceneRenderer::shutdown();
    UiRenderer::shutdown();
    GlTextures::clear();
    TextureRef first = TextureLibrary::get(names[0]);
    EXPECT_FALSE(ThumbnailRenderer::isDrawn(first));
    drawFrame();
    EXPECT_TRUE(ThumbnailRenderer::isDrawn(first));
    EXPECT_GT(opaqueCount(read(ThumbnailRenderer::show(first))), kS * kS / 10);
    EXPECT_TRUE(first->rgba.empty());
}

}  // namespace
}  // namespace kd::test
