// The font: UTF-8 decoding, glyph coverage of the game's languages, line layout (widths,
// wrapping, alignment) and the shared atlas.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace kd::test {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> want;
};

TEST(FontUtf8, DecodesValidAndReplacesInvalidSequences) {
    const std::vector<Utf8Case> cases = {
        {"ascii", "Ab 1", {'A', 'b', ' ', '1'}},
        {"turkish", "\xC3\xA7\xC4\x9F\xC4\xB1\xC4\xB0", {0xE7, 0x11F, 0x131, 0x130}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x9A\x97", {0x1F697}},
        {"stray continuation", "a\x80" "b", {'a', 0xFFFD, 'b'}},
        {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
        {"overlong three", "\xE0\x80\xAF", {0xFFFD}},
        {"surrogate", "\xED\xA0\x80z", {0xFFFD, 'z'}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD}},
        {"truncated at end", "x\xE2\x82", {'x', 0xFFFD}},
        {"truncated before ascii", "\xC4Q", {0xFFFD, 'Q'}},
        {"invalid lead", "\xFF\xFE", {0xFFFD, 0xFFFD}},
        {"empty", "", {}},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(Font::decodeUtf8(c.bytes), c.want) << c.name;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Font::get(false).loaded() || !Font::get(true).loaded())
            GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
};

TEST_F(FontTest, EveryLetterOfTheGamesLanguagesHasAGlyph) {
    std::vector<char32_t> letters;
    for (char32_t c = 0x20; c < 0x7F; ++c) letters.push_back(c);
    for (char32_t c = 0xC0; c <= 0x17F; ++c) letters.push_back(c);  // Latin-1 and Extended-A
    for (bool bold : {false, true})
        for (char32_t c : letters)
            EXPECT_TRUE(Font::get(bold).hasGlyph(c)) << "U+" << std::hex << static_cast<int>(c)
                                                     << (bold ? " bold" : "");
    EXPECT_FALSE(Font::get(false).hasGlyph(0xE000));  // a private-use point: no glyph
}

TEST_F(FontTest, TurkishTextLaysOutOneQuadPerLetter) {
    std::vector<GlyphQuad> q;
    Font& f = Font::get(false);
    Vec2 size = f.layout("çğıİöşü ÇĞÖŞÜ", 32, q);
    EXPECT_EQ(q.size(), 12u);  // the space draws nothing
    EXPECT_GT(size.x, 12 * 10.0f);
    EXPECT_NEAR(size.y, f.lineHeight(32), 0.01f);
    // Every quad samples the inside of the atlas and is not empty.
    for (const GlyphQuad& g : q) {
        EXPECT_LT(g.x0, g.x1);
        EXPECT_LT(g.y0, g.y1);
        EXPECT_GE(g.u0, 0.0f);
        EXPECT_LE(g.u1, 1.0f);
        EXPECT_GE(g.v0, 0.0f);
        EXPECT_LE(g.v1, 1.0f);
    }
    // The dotted capital I reaches higher than the dotless small one.
    EXPECT_LT(q[3].y0, q[2].y0);  // "İ" (index 3) vs "ı" (index 2)
}

TEST_F(FontTest, WidthsGrowWithTextAndSizeAndBoldIsWider) {
    Font& f = Font::get(false);
    float w1 = f.measure("Garage", 32).x;
    EXPECT_GT(w1, 0);
    EXPECT_NEAR(f.measure("Garage", 64).x, 2 * w1, 1.0f);
    EXPECT_GT(f.measure("Garage Garage", 32).x, 2 * w1);
    EXPECT_GT(Font::get(true).measure("Garage", 32).x, w1);
    EXPECT_EQ(f.measure("", 32), (Vec2{0, 0}));
    for (float bad : {0.0f, -12.0f, std::nanf(""), INFINITY}) {
        EXPECT_EQ(f.measure("abc", bad), (Vec2{0, 0})) << bad;
        std::vector<GlyphQuad> none{GlyphQuad{}};
        EXPECT_EQ(f.layout("abc", bad, none), (Vec2{0, 0})) << bad;
        EXPECT_TRUE(none.empty()) << bad;
    }
    // A line of glyphs sits between the top of the block and its line height.
    std::vector<GlyphQuad> q;
    Vec2 s = f.layout("Hg", 40, q);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_GE(q[0].y0, -1.0f);
    EXPECT_LE(q[1].y1, s.y + 1.0f);
    EXPECT_GT(q[1].y1, q[0].y1);  // the g hangs below the baseline
    EXPECT_LT(q[0].x1, q[1].x1);
}

TEST_F(FontTest, LayoutAndMeasureAgree) {
    Font& f = Font::get(true);
    std::vector<GlyphQuad> q;
    for (const char* s : {"Start", "Kestrala Drive", "a\nbb\nccc", "Yarış  başlıyor"})
        for (float w : {0.0f, 90.0f})
            EXPECT_EQ(f.layout(s, 28, q, w), f.measure(s, 28, w)) << s << " within " << w;
}

TEST_F(FontTest, WrapsAtSpacesAndBreaksLongWords) {
    Font& f = Font::get(false);
    const float px = 20, lh = f.lineHeight(px);
    float word = f.measure("word", px).x;
    float twoWords = f.measure("word word", px).x;
    // Room for two words but not three: two lines, the widest one "word word".
    Vec2 s = f.measure("word word word", px, twoWords + 1);
    EXPECT_NEAR(s.y, 2 * lh, 0.01f);
    EXPECT_NEAR(s.x, twoWords, 0.01f);
    // Room for one word only: one word per line; spaces do not start a line.
    s = f.measure("word  word word", px, word + 2);
    EXPECT_NEAR(s.y, 3 * lh, 0.01f);
    EXPECT_NEAR(s.x, word, 0.01f);
    // A word wider than the line breaks between its letters, each line within the width.
    s = f.measure("abcdefghijklmnop", px, word);
    EXPECT_GE(s.y, 3 * lh - 0.01f);
    EXPECT_LE(s.x, word + 0.01f);
    // Narrower than one letter: still one letter a line, never an endless loop.
    EXPECT_NEAR(f.measure("abc", px, 1).y, 3 * lh, 0.01f);
    // Newlines, an empty line between, and a final newline.
    EXPECT_NEAR(f.measure("a\n\nb", px).y, 3 * lh, 0.01f);
    EXPECT_NEAR(f.measure("a\n", px).y, 2 * lh, 0.01f);
    // No width: no wrapping.
    EXPECT_NEAR(f.measure("word word word", px).y, lh, 0.01f);
}

TEST_F(FontTest, AlignsLinesInsideTheWidth) {
    Font& f = Font::get(false);
    std::vector<GlyphQuad> left, center, right;
    const float box = 300;
    float w = f.layout("Go", 30, left, box, TextAlign::Left).x;
    f.layout("Go", 30, center, box, TextAlign::Center);
    f.layout("Go", 30, right, box, TextAlign::Right);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(center.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    EXPECT_NEAR(center[0].x0 - left[0].x0, (box - w) / 2, 0.01f);
    EXPECT_NEAR(right[0].x0 - left[0].x0, box - w, 0.01f);
    // Without a width, lines align inside the widest one.
    std::vector<GlyphQuad> two;
    f.layout("WWWW\nW", 30, two, 0, TextAlign::Right);
    ASSERT_EQ(two.size(), 5u);
    EXPECT_NEAR(two[4].x1, two[3].x1, 0.5f);
}

TEST_F(FontTest, AtlasGainsGlyphsOnDemandAndHoldsCoverage) {
    Font& f = Font::get(false);
    const TextureRef& atlas = f.atlas();
    ASSERT_TRUE(atlas);
    std::vector<GlyphQuad> q;
    f.layout("Q", 77, q);
    std::uint64_t v = atlas->version;
    f.layout("Q", 77, q);  // already there: nothing new
    EXPECT_EQ(atlas->version, v);
    f.layout("\xC5\x9E", 77, q);  // "Ş", not drawn at this size yet
    EXPECT_GT(atlas->version, v);
    ASSERT_EQ(q.size(), 1u);
    // Inside the glyph's box there is full coverage, and its colour is white.
    const GlyphQuad& g = q[0];
    int opaque = 0;
    for (float u = g.u0; u < g.u1; u += 1.0f / atlas->width)
        for (float vv = g.v0; vv < g.v1; vv += 1.0f / atlas->height) {
            auto x = static_cast<std::size_t>(u * atlas->width);
            auto y = static_cast<std::size_t>(vv * atlas->height);
            const std::uint8_t* p = &atlas->rgba[(y * atlas->width + x) * 4];
            EXPECT_EQ(p[0], 255);
            if (p[3] == 255) ++opaque;
        }
    EXPECT_GT(opaque, 50);
}

TEST_F(FontTest, ManySizesAndLettersKeepEveryQuadValid) {
    // Enough sizes and letters to make the atlas grow; quads laid out afterwards still point
    // at their own glyphs' pixels.
    Font& f = Font::get(true);
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters += c;
    std::vector<GlyphQuad> q;
    for (float px : {12.0f, 20.0f, 36.0f, 54.0f, 80.0f, 120.0f, 150.0f, 200.0f})
        f.layout(letters, px, q);
    const TextureRef& atlas = f.atlas();
    f.layout("M", 150, q);
    ASSERT_EQ(q.size(), 1u);
    auto cx = static_cast<std::size_t>((q[0].u0 + q[0].u1) * 0.5f * atlas->width);
    auto cy = static_cast<std::size_t>((q[0].v0 + q[0].v1) * 0.5f * atlas->height);
    // The middle of an "M" is the V of its strokes: some coverage on its row.
    int covered = 0;
    for (std::size_t x = static_cast<std::size_t>(q[0].u0 * atlas->width);
         x < static_cast<std::size_t>(q[0].u1 * atlas->width); ++x)
        if (atlas->rgba[(cy * atlas->width + x) * 4 + 3] > 128) ++covered;
    EXPECT_GT(covered, 10);
    EXPECT_LT(cx, static_cast<std::size_t>(atlas->width));
}

}  // namespace
}  // namespace kd::test
