// Part thumbnails drawn on the GPU in a hidden window: the part fills the middle of its picture
// with a transparent border round it, different rims look different, each picture is drawn
// once, and no more than a few are drawn in one frame.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/ImageCodec.h"
#include "garage/look/CarParts.h"
#include "platform/render/TextureLibrary.h"
#include "garage/look/Thumbnails.h"
#include "platform/window/ThumbnailRenderer.h"
#include "tests/window/ThumbnailWindowFixture.h"

namespace kd::test {
namespace {

class ThumbnailTest : public ThumbnailWindowFixture {
protected:
    /// The thumbnail's pixels as the interface shows them (its GL texture), RGBA, first row at
    /// the bottom.
    static std::vector<std::uint8_t> picture(const std::string& name) {
        unsigned tex = ThumbnailRenderer::show(TextureLibrary::get(name));
        std::vector<std::uint8_t> px = readTexture(tex);
        if (tex) keep(name, px);
        return px;
    }
    static int alphaAt(const std::vector<std::uint8_t>& px, int x, int y) {
        return px[(static_cast<std::size_t>(y) * kS + x) * 4 + 3];
    }
    /// Writes a picture to $KESTRALA_TEST_OUT/NAME.png when that folder is given (for looking).
    static void keep(const std::string& name, const std::vector<std::uint8_t>& px) {
        const char* dir = std::getenv("KESTRALA_TEST_OUT");
        if (!dir || !*dir) return;
        Texture t;
        t.width = t.height = kS;
        t.rgba.resize(px.size());
        for (int y = 0; y < kS; ++y)
            std::copy_n(px.data() + static_cast<std::size_t>(kS - 1 - y) * kS * 4, kS * 4,
                        t.rgba.data() + static_cast<std::size_t>(y) * kS * 4);
        Result<std::string> png = ImageCodec::encodePng(t);
        if (png) std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary) << png.value();
    }

};

TEST_F(ThumbnailTest, APartFillsTheMiddleOfItsPictureInsideATransparentBorder) {
    // Parts of several shapes: a round rim seen face on, flat wide ones from three-quarter views,
    // a figure, left and right pairs (shown by their near one, not as two specks at the ends);
    // pieces in the body paint among them.
    const std::vector<std::string> names = {"thumb_jant_0", "thumb_spoyler_1", "thumb_ton_0",  "thumb_tarka_2",
                                            "thumb_driver_0", "thumb_egzoz_4", "thumb_tyan_2", "thumb_detail_1"};
    for (const std::string& n : names) {
        std::string cat;
        int i = 0;
        ASSERT_TRUE(Thumbnails::parse(n, cat, i));
        ASSERT_FALSE(CarParts::pieces(cat, i).empty()) << n << " has pieces to draw";
    }
    loadPictures(names);
    drawFrame();
    drawFrame();  // more than one frame's worth
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(ThumbnailRenderer::isDrawn(TextureLibrary::get(n)));
        const auto px = picture(n);
        int opaqueMiddle = 0;
        for (int y = kS / 2 - 12; y < kS / 2 + 12; ++y)
            for (int x = kS / 2 - 12; x < kS / 2 + 12; ++x) opaqueMiddle += alphaAt(px, x, y) == 255;
        EXPECT_GT(opaqueMiddle, 40) << "the part is in the middle";
        int border = 0, x0 = kS, x1 = -1, y0 = kS, y1 = -1;
        for (int y = 0; y < kS; ++y)
            for (int x = 0; x < kS; ++x) {
                if (alphaAt(px, x, y) == 0) continue;
                if (x < 3 || y < 3 || x >= kS - 3 || y >= kS - 3) ++border;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        EXPECT_EQ(border, 0) << "nothing touches the edge of the picture";
        EXPECT_GT(std::max(x1 - x0, y1 - y0), kS * 7 / 10) << "framed to fill the picture";
        EXPECT_LT(std::abs((x0 + x1) / 2 - kS / 2) + std::abs((y0 + y1) / 2 - kS / 2), 12) << "and centred";
        // Lit, not black: the brightest opaque pixel is well above the dark.
        int brightest = 0;
        for (std::size_t p = 0; p < px.size(); p += 4)
            if (px[p + 3] == 255) brightest = std::max({brightest, int(px[p]), int(px[p + 1]), int(px[p + 2])});
        EXPECT_GT(brightest, 120);
    }
}

TEST_F(ThumbnailTest, DifferentRimsGiveDifferentPictures) {
    loadPictures({"thumb_jant_0", "thumb_jant_1", "thumb_jant_2"});
    drawFrame();
    const auto a = picture("thumb_jant_0"), b = picture("thumb_jant_1"), c = picture("thumb_jant_2");
    auto differing = [](const std::vector<std::uint8_t>& x, const std::vector<std::uint8_t>& y) {
        int n = 0;
        for (std::size_t p = 0; p < x.size(); p += 4) {
            int d = 0;
            for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(x[p + k]) - int(y[p + k])));
            n += d > 24;
        }
        return n;
    };
    EXPECT_GT(differing(a, b), 300);
    EXPECT_GT(differing(b, c), 300);
    EXPECT_EQ(differing(a, a), 0);
}

TEST_F(ThumbnailTest, EachPictureIsDrawnOnceAndAFewPerFrame) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back(Thumbnails::name("jant", i));
    loadPictures(names);
    const std::uint64_t before = ThumbnailRenderer::stats().drawn;
    struct Frame {
        int drawn, waiting;
    };
    const Frame frames[] = {{4, 6}, {4, 2}, {2, 0}, {0, 0}, {0, 0}};
    for (const Frame& f : frames) {
        drawFrame();
        ThumbnailStats s = ThumbnailRenderer::stats();
        EXPECT_EQ(s.drawnThisFrame, f.drawn);
        EXPECT_EQ(s.waiting, f.waiting);
    }
    EXPECT_EQ(ThumbnailRenderer::stats().drawn - before, 10u) << "ten pictures, each drawn once";
    for (const std::string& n : names) EXPECT_TRUE(ThumbnailRenderer::isDrawn(TextureLibrary::get(n))) << n;

    // Shown again after being hidden: the picture is kept, not drawn again.
    GameObject* first = at("Canvas/P0");
    first->setActive(false);
    step();
    drawFrame();
    first->setActive(true);
    step();
    drawFrame();
    EXPECT_EQ(ThumbnailRenderer::stats().drawn - before, 10u);
}

TEST_F(ThumbnailTest, APictureWaitingItsTurnShowsNothingAndOtherTexturesAreUntouched) {
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back(Thumbnails::name("spoyler", i));
    names.push_back("checker");
    loadPictures(names);
    drawFrame();
    // The fifth thumbnail (bottom-left corner at 450, 10) waits: its square shows the backdrop.
    unsigned char px[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(500, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_NEAR(px[0], 20, 6);
    EXPECT_NEAR(px[2], 51, 6);
    EXPECT_FALSE(ThumbnailRenderer::isDrawn(TextureLibrary::get("thumb_spoyler_4")));
    EXPECT_FALSE(ThumbnailRenderer::isDrawn(TextureLibrary::get("checker")));
    // The checker is an ordinary picture (second row, corner at 10, 125): light or dark squares.
    glReadPixels(15, 130, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_TRUE(px[0] > 200 || px[0] < 80) << int(px[0]);
    drawFrame();
    EXPECT_TRUE(ThumbnailRenderer::isDrawn(TextureLibrary::get("thumb_spoyler_4")));
}

}  // namespace
}  // namespace kd::test
