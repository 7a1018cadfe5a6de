// Pictures to bytes and back: PNG exactly, JPEG closely, and refusals of what is not a picture
// or is too large to decode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/services/ImageCodec.h"

namespace kd {
namespace {

/// A picture whose every pixel differs from its neighbours in a known way, so a flip, a shift or
/// a channel swap shows. Smooth enough for JPEG to keep it close.
Texture gradient(int w, int h) {
    Texture t;
    t.width = w;
    t.height = h;
    t.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = 128;
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    return t;
}

TEST(ImageCodecTest, PngRoundTripIsExact) {
    Texture t = gradient(33, 17);
    Result<std::string> png = ImageCodec::encodePng(t);
    ASSERT_TRUE(png) << png.error();
    Result<TextureRef> back = ImageCodec::decode(png.value());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value()->width, 33);
    EXPECT_EQ(back.value()->height, 17);
    EXPECT_EQ(back.value()->rgba, t.rgba);
}

TEST(ImageCodecTest, JpegRoundTripIsCloseAndOpaque) {
    Texture t = gradient(64, 48);
    Result<std::string> jpg = ImageCodec::encodeJpeg(t, 95);
    ASSERT_TRUE(jpg) << jpg.error();
    Result<TextureRef> back = ImageCodec::decode(jpg.value());
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back.value()->width, 64);
    ASSERT_EQ(back.value()->height, 48);
    const auto& got = back.value()->rgba;
    long worst = 0;
    for (std::size_t i = 0; i < got.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::labs(long(got[i + c]) - long(t.rgba[i + c])));
        EXPECT_EQ(got[i + 3], 255) << "JPEG carries no alpha";
    }
    EXPECT_LE(worst, 12);

    // A lower quality makes a smaller file of the same picture.
    Result<std::string> small = ImageCodec::encodeJpeg(t, 10);
    ASSERT_TRUE(small);
    EXPECT_LT(small.value().size(), jpg.value().size());
}

TEST(ImageCodecTest, DecodeIntoResizesTheTextureOrLeavesItAlone) {
    auto target = Texture::solid(8, 8, 1, 2, 3);
    const std::uint64_t v0 = target->version;
    Result<std::string> png = ImageCodec::encodePng(gradient(5, 3));
    ASSERT_TRUE(png);
    ASSERT_TRUE(ImageCodec::decodeInto(*target, png.value()));
    EXPECT_EQ(target->width, 5);
    EXPECT_EQ(target->height, 3);
    EXPECT_EQ(target->rgba.size(), 5u * 3 * 4);
    EXPECT_GT(target->version, v0);

    const std::vector<std::uint8_t> before = target->rgba;
    const std::uint64_t v1 = target->version;
    EXPECT_FALSE(ImageCodec::decodeInto(*target, "garbage"));
    EXPECT_EQ(target->width, 5);
    EXPECT_EQ(target->rgba, before);
    EXPECT_EQ(target->version, v1);
}

/// A PNG signature and IHDR chunk announcing `w` x `h` pixels, and no pixel data at all.
std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&s](std::uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    be32(13);
    s += "IHDR";
    be32(w);
    be32(h);
    s += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    be32(0);                                      // CRC, not checked by the header read
    return s;
}

TEST(ImageCodecTest, RefusesWhatIsNotAPictureOrTooLarge) {
    Result<std::string> png = ImageCodec::encodePng(gradient(4, 4));
    ASSERT_TRUE(png);
    std::string truncated = png.value().substr(0, png.value().size() / 2);
    std::string gif = "GIF89a\x01\x00\x01\x00";
    std::string oversizedInput(ImageCodec::kMaxInputBytes + 1, '\0');
    oversizedInput.replace(0, png.value().size(), png.value());

    struct Case {
        const char* what;
        std::string bytes;
        const char* errorPart;
    };
    const Case cases[] = {
        {"empty", "", "no picture data"},
        {"garbage", "hello, this is text", "not a JPEG or PNG"},
        {"another format", gif, "not a JPEG or PNG"},
        {"cut short", truncated, "unreadable"},
        {"header with no pixels", pngHeader(16, 16), "unreadable"},
        {"too wide", pngHeader(4097, 16), "over the 4096 x 4096 limit"},
        {"too tall", pngHeader(16, 4097), "over the 4096 x 4096 limit"},
        {"huge", pngHeader(100000, 100000), "picture"},
        {"input over the byte cap", oversizedInput, "8388608-byte limit"},
        {"JPEG marker then garbage", std::string("\xFF\xD8\xFF\xE0garbage", 11), "unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result<TextureRef> r = ImageCodec::decode(c.bytes);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
    }
    // The largest allowed side still decodes.
    Result<std::string> edge = ImageCodec::encodePng(gradient(4096, 2));
    ASSERT_TRUE(edge);
    EXPECT_TRUE(ImageCodec::decode(edge.value()));
}

TEST(ImageCodecTest, EncodingRefusesBrokenTextures) {
    Texture empty;
    Texture mismatched = gradient(4, 4);
    mismatched.rgba.pop_back();
    for (const Texture* t : {&empty, &mismatched}) {
        EXPECT_FALSE(ImageCodec::encodePng(*t));
        EXPECT_FALSE(ImageCodec::encodeJpeg(*t));
    }
}

}  // namespace
}  // namespace kd
