// The code-drawn sprites: every name the interface uses exists, has soft (anti-aliased) edges and
// clear borders, and sits in the shared atlas pixel for pixel.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/SpriteLibrary.h"

namespace kd::test {
namespace {

// Pixels are row by row, four bytes each, alpha last: in a texture 10 wide, (3, 2) reads byte (2 *
// 10 + 3) * 4 + 3 = 95. Nothing checks the range, so callers keep x and y inside the texture.
std::uint8_t alphaAt(const Texture& t, int x, int y) {
    return t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4 + 3];
}

TEST(SpriteLibrary, EveryNamedSpriteIsDrawnWithSoftEdgesAndClearBorders) {
    const char* wanted[] = {"rounded", "circle", "lock", "star", "star_empty", "coin",
                            "arrow_left", "arrow_right", "arrow_up", "gear", "pedal",
                            "steering_wheel", "car", "horn", "settings", "play", "close",
                            "check", "speaker", "camera", "pause", "fuel"};
    for (const char* name : wanted) {
        TextureRef t = SpriteLibrary::texture(name);
        ASSERT_TRUE(t) << name;
        // Fatal checks, because the loops below index rgba by width and height and would read past
        // a shorter buffer.
        ASSERT_EQ(t->width, SpriteLibrary::kSize) << name;
        ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(t->width) * t->height * 4) << name;
        int opaque = 0, partial = 0;
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x) {
                std::uint8_t a = alphaAt(*t, x, y);
                if (a == 255) ++opaque;
                else if (a > 0) ++partial;
            }
        // More than a twentieth of the area must be solid: a 100 x 100 sprite needs at least 501
        // opaque pixels.
        EXPECT_GT(opaque, t->width * t->height / 20) << name << " is nearly empty";
        EXPECT_GT(partial, 40) << name << " has hard edges";
        // One index walks all four edges, as a column and as a row, so this relies on the sprite
        // being square.
        for (int i = 0; i < t->width; ++i) {  // nothing touches the border
            EXPECT_EQ(alphaAt(*t, i, 0), 0) << name;
            EXPECT_EQ(alphaAt(*t, i, t->height - 1), 0) << name;
            EXPECT_EQ(alphaAt(*t, 0, i), 0) << name;
            EXPECT_EQ(alphaAt(*t, t->width - 1, i), 0) << name;
        }
    }
    EXPECT_FALSE(SpriteLibrary::texture("no_such_sprite"));
    EXPECT_FALSE(SpriteLibrary::has(""));
}

TEST(SpriteLibrary, ShapesAreWhereTheirNamesSay) {
    const int n = SpriteLibrary::kSize, mid = n / 2;
    TextureRef circle = SpriteLibrary::texture("circle");
    EXPECT_EQ(alphaAt(*circle, mid, mid), 255);
    EXPECT_EQ(alphaAt(*circle, 4, 4), 0);  // corners of a circle stay empty
    TextureRef rounded = SpriteLibrary::texture("rounded");
    EXPECT_EQ(alphaAt(*rounded, mid, 4), 255);
    EXPECT_LT(alphaAt(*rounded, 3, 3), 128);  // rounded corner
    // Arrows point their way: the tip side has coverage at mid height near the edge.
    TextureRef left = SpriteLibrary::texture("arrow_left"), right = SpriteLibrary::texture("arrow_right");
    // The tip is sampled an eighth in from the side. The next check wants the same column clear
    // higher up, so a plain filled block would not pass as an arrow.
    EXPECT_GT(alphaAt(*left, n / 8, mid), 128);
    EXPECT_EQ(alphaAt(*left, n / 8, n / 6), 0);
    EXPECT_GT(alphaAt(*right, n - 1 - n / 8, mid), 128);
    // The gear and the lock have holes.
    EXPECT_EQ(alphaAt(*SpriteLibrary::texture("gear"), mid, mid), 0);
    // The wheel's straight-ahead mark is red and at the top; its bottom is not red.
    TextureRef wheel = SpriteLibrary::texture("steering_wheel");
    // With n = 100 this is row 10, and the bottom sample is its mirror, row 89. The pointer looks
    // into the texture's own buffer, so wheel must stay alive while it is used.
    const std::uint8_t* top = &wheel->rgba[(static_cast<std::size_t>(n / 10) * n + mid) * 4];
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[1], 80);
    // Full alpha shows the sample lies inside the rim, so its colour is not judged on a soft edge
    // pixel.
    EXPECT_EQ(top[3], 255);
    const std::uint8_t* bottom = &wheel->rgba[(static_cast<std::size_t>(n - 1 - n / 10) * n + mid) * 4];
    EXPECT_LT(bottom[0], 120);
    EXPECT_EQ(bottom[3], 255);
}

TEST(SpriteLibrary, AtlasHoldsEachSpriteAtItsRect) {
    const TextureRef& atlas = SpriteLibrary::atlas();
    ASSERT_TRUE(atlas);
    std::set<std::pair<int, int>> corners;
    for (const std::string& name : SpriteLibrary::names()) {
        Rect uv;
        ASSERT_TRUE(SpriteLibrary::atlasRect(name, uv)) << name;
        // The rect is in fractions of the atlas. Adding a half before the cast rounds to the
        // nearest pixel, so a product of 127.9999 gives 128 and not 127.
        int x0 = static_cast<int>(uv.x * atlas->width + 0.5f);
        int y0 = static_cast<int>(uv.y * atlas->height + 0.5f);
        EXPECT_EQ(static_cast<int>(uv.width * atlas->width + 0.5f), SpriteLibrary::kSize);
        EXPECT_TRUE(corners.insert({x0, y0}).second) << name << " overlaps another sprite";
        TextureRef t = SpriteLibrary::texture(name);
        // Compares a sparse grid, every ninth row and seventh column, in all four channels. The
        // first mismatch ends the test instead of reporting thousands.
        for (int y = 0; y < t->height; y += 9)
            for (int x = 0; x < t->width; x += 7)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(atlas->rgba[(static_cast<std::size_t>(y0 + y) * atlas->width + x0 + x) * 4 + k],
                              t->rgba[(static_cast<std::size_t>(y) * t->width + x) * 4 + k])
                        << name << " at " << x << "," << y;
    }
    Rect none;
    EXPECT_FALSE(SpriteLibrary::atlasRect("nope", none));
}

// The game adds its own pictures; one added after the library is in use grows the atlas and
// keeps the sprites drawn before it in their cells.
TEST(SpriteLibrary, AddedPicturesAreDrawnAndNamesAreNotTakenTwice) {
    TextureRef before = SpriteLibrary::texture("circle");  // in use already
    const std::size_t count = SpriteLibrary::names().size();
    const int height = SpriteLibrary::atlas()->height;
    // Enough new ones to need a new row of the atlas.
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(SpriteLibrary::add("test_dot_" + std::to_string(i), [](SpritePainter& p) {
            p.fill(sprite::circle({0.5f, 0.5f}, 0.3f), Color{1, 0, 0, 1});
            p.cut(sprite::circle({0.5f, 0.5f}, 0.1f));
        }));
    }
    EXPECT_EQ(SpriteLibrary::names().size(), count + 9);
    EXPECT_GT(SpriteLibrary::atlas()->height, height);
    EXPECT_FALSE(SpriteLibrary::add("circle", [](SpritePainter&) {})) << "a taken name keeps its drawing";
    EXPECT_FALSE(SpriteLibrary::add("test_dot_0", [](SpritePainter&) {}));
    EXPECT_EQ(SpriteLibrary::texture("circle"), before);
    TextureRef dot = SpriteLibrary::texture("test_dot_8");
    ASSERT_TRUE(dot);
    const int n = SpriteLibrary::kSize, mid = n / 2;
    auto px = [&](int x, int y) { return &dot->rgba[(static_cast<std::size_t>(y) * n + x) * 4]; };
    EXPECT_EQ(px(mid, mid)[3], 0) << "the cut hole";
    EXPECT_EQ(px(mid + n / 5, mid)[3], 255);
    EXPECT_EQ(px(mid + n / 5, mid)[0], 255);
    EXPECT_EQ(px(mid + n / 5, mid)[1], 0);
    EXPECT_EQ(px(4, 4)[3], 0);
}

}  // namespace
}  // namespace kd::test
