// The window keeps blank part thumbnails on the GPU only: their zero-filled CPU pictures are let
// go, yet every thumbnail still shows (drawn, or blank while it waits for its turn), and a
// thumbnail that code wrote pixels into keeps them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/TextureLibrary.h"
#include "garage/look/Thumbnails.h"
#include "platform/window/ThumbnailRenderer.h"
#include "tests/window/ThumbnailWindowFixture.h"

namespace kd::test {
namespace {

class ThumbnailMemoryTest : public ThumbnailWindowFixture {
protected:
    /// A GL texture's pixels; 77 in every byte when it cannot be read.
    static std::vector<std::uint8_t> read(unsigned tex) { return readTexture(tex, 77); }
    static int opaqueCount(const std::vector<std::uint8_t>& px) {
        int n = 0;
        for (std::size_t i = 3; i < px.size(); i += 4) n += px[i] == 255;
        return n;
    }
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
