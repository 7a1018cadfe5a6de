// The texture cache's mipmaps are made on the CPU: check the levels GL holds.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/window/GlTextures.h"
#include "platform/window/GlUtil.h"
#include "platform/window/GlWindow.h"

namespace {

class GlTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        kd::WindowSettings s;
        s.width = 64;
        s.height = 64;
        s.hidden = true;
        std::string error;
        window_ = kd::GlWindow::open(s, error);
        if (!window_) GTEST_SKIP() << "no display: " << error;
    }
    void TearDown() override {
        kd::GlTextures::clear();
        window_.reset();
    }
    std::vector<std::uint8_t> level(unsigned tex, int lod, int& w, int& h) {
        glBindTexture(GL_TEXTURE_2D, tex);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, lod, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, lod, GL_TEXTURE_HEIGHT, &h);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w > 0 ? w : 0) * (h > 0 ? h : 0) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (!px.empty()) glGetTexImage(GL_TEXTURE_2D, lod, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    std::unique_ptr<kd::GlWindow> window_;
};

TEST_F(GlTexturesTest, MipLevelsAverageByCoverageDownToOnePixel) {
    // 4 x 4: the top half opaque red, the bottom half fully transparent black.
    auto t = kd::Texture::solid(4, 4, 255, 0, 0, 255);
    for (std::size_t i = 8 * 4; i < t->rgba.size(); ++i) t->rgba[i] = 0;
    unsigned tex = kd::GlTextures::get(t);
    ASSERT_NE(tex, 0u);
    int w = 0, h = 0;
    std::vector<std::uint8_t> last = level(tex, 2, w, h);
    ASSERT_EQ(w, 1);
    ASSERT_EQ(h, 1);
    // Transparent pixels must not darken the colour: red stays red, coverage halves.
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[1], 0);
    EXPECT_NEAR(last[3], 128, 1);
    // Level 1 (2 x 2): GL's first row is the picture's bottom, the transparent half.
    std::vector<std::uint8_t> mid = level(tex, 1, w, h);
    ASSERT_EQ(w, 2);
    EXPECT_EQ(mid[3], 0);
    EXPECT_EQ(mid[2 * 4 + 0], 255);
    EXPECT_EQ(mid[2 * 4 + 3], 255);
}

TEST_F(GlTexturesTest, OddSizesGetEveryLevelAndNoMipmapsMeansOneLevel) {
    auto odd = kd::Texture::solid(5, 3, 10, 200, 30);
    unsigned tex = kd::GlTextures::get(odd);
    ASSERT_NE(tex, 0u);
    int w = 0, h = 0;
    level(tex, 2, w, h);  // 5x3 -> 2x1 -> 1x1
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    std::vector<std::uint8_t> px = level(tex, 1, w, h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(px[1], 200);  // a flat colour stays that colour at every level

    auto plain = kd::Texture::solid(8, 8, 1, 2, 3);
    kd::GlTextureOptions o;
    o.mipmaps = false;
    unsigned flat = kd::GlTextures::get(plain, o);
    level(flat, 1, w, h);
    EXPECT_EQ(w, 0) << "no second level without mipmaps";
}

// Each option set asks GL for the filters it names: far textures read one mip level when the
// renderer is software (no shimmer, no second level's cost).
TEST_F(GlTexturesTest, FiltersFollowTheOptions) {
    struct Row {
        const char* what;
        bool mipmaps, nearestMip, nearest;
        GLint min, mag;
    } rows[] = {
        {"trilinear", true, false, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {"nearest level", true, true, false, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {"bilinear, no mipmaps", false, true, false, GL_LINEAR, GL_LINEAR},
        {"unfiltered", true, true, true, GL_NEAREST, GL_NEAREST},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto t = kd::Texture::solid(8, 8, 9, 9, 9);
        kd::GlTextureOptions o;
        o.mipmaps = r.mipmaps;
        o.nearestMip = r.nearestMip;
        o.nearest = r.nearest;
        unsigned tex = kd::GlTextures::get(t, o);
        ASSERT_NE(tex, 0u);
        glBindTexture(GL_TEXTURE_2D, tex);
        GLint min = 0, mag = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        EXPECT_EQ(min, r.min);
        EXPECT_EQ(mag, r.mag);
    }
}

// A picture that can be painted again (the sprite atlas) lets its pixels go once uploaded, gets
// them back for a change, which goes into the same storage with its mip levels, and for a new
// context. A picture that changes size gets storage of its new size.
TEST_F(GlTexturesTest, PicturesThatCanBePaintedAgainLetTheirPixelsGoAndComeBack) {
    std::uint8_t green = 20;
    int painted = 0;
    auto t = kd::Texture::solid(8, 8, 10, green, 30);
    t->refill = [&](kd::Texture& x) {
        ++painted;
        x.rgba = kd::Texture::solid(8, 8, 10, green, 30)->rgba;
    };
    unsigned tex = kd::GlTextures::get(t);
    ASSERT_NE(tex, 0u);
    EXPECT_TRUE(t->rgba.empty()) << "pixels kept after the upload";
    int w = 0, h = 0;
    EXPECT_EQ(level(tex, 0, w, h)[1], 20);
    EXPECT_EQ(kd::GlTextures::get(t), tex);
    EXPECT_EQ(painted, 0) << "an unchanged picture needs no pixels";

    // A change: whoever writes asks for the pixels first, then bumps the version.
    green = 90;
    t->ensurePixels();
    ASSERT_EQ(painted, 1);
    ASSERT_EQ(t->rgba.size(), 8u * 8u * 4u);
    t->touch();
    EXPECT_EQ(kd::GlTextures::get(t), tex) << "same size: same storage";
    EXPECT_TRUE(t->rgba.empty());
    EXPECT_EQ(level(tex, 0, w, h)[1], 90);
    EXPECT_EQ(level(tex, 3, w, h)[1], 90) << "the smallest level follows";
    EXPECT_EQ(w, 1);

    // A new context: the cache starts empty and paints the picture again.
    kd::GlTextures::clear();
    green = 150;
    unsigned again = kd::GlTextures::get(t);
    ASSERT_NE(again, 0u);
    EXPECT_EQ(painted, 2);
    EXPECT_EQ(level(again, 0, w, h)[1], 150);

    // Pictures without a way to paint them again keep their pixels; a new size gets new storage.
    auto plain = kd::Texture::solid(8, 8, 1, 2, 3);
    unsigned p = kd::GlTextures::get(plain);
    EXPECT_FALSE(plain->rgba.empty());
    plain->width = 16;
    plain->height = 4;
    plain->rgba = kd::Texture::solid(16, 4, 4, 5, 6)->rgba;
    plain->touch();
    p = kd::GlTextures::get(plain);
    ASSERT_NE(p, 0u);
    std::vector<std::uint8_t> top = level(p, 0, w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(top[1], 5);
    level(p, 4, w, h);  // 16x4 -> 8x2 -> 4x1 -> 2x1 -> 1x1
    EXPECT_EQ(w, 1);
    EXPECT_TRUE(kd::gl::checkErrors("texture test"));
}

}  // namespace
