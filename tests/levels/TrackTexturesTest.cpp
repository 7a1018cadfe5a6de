// The painted surfaces of driving venues: lines where a driver expects them, each name made by the
// texture library from its row, and rows of bays and lengths of road meeting without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "levels/TrackTextures.h"
#include "platform/core/Texture.h"
#include "platform/render/TextureLibrary.h"

namespace kd {
namespace {

// Checks the track texture table twice over: the colour functions at chosen points, then the
// pixels the texture library makes from them. The first two tests find a row by name, sample its
// texel and let looksLike judge the colour against a named paint. The last test compares library
// pixels with texel directly, so it needs no paint names and covers each row in the table, at nine
// points per picture.
enum class Paint { White, Yellow, Red, Orange, Asphalt, Lot, Black };

// Tells whether a colour fits the paint asked about. A fit does not rule out another paint: the
// Black reference colour also meets the Asphalt rule, so rows should name the paint they expect.
bool looksLike(Vec3 c, Paint p) {
    // Each channel may be off by less than 0.1. Red and Orange stay apart because their greens,
    // 0.12 and 0.42, differ by more than the two tolerances together.
    auto near = [&](Vec3 want) {
        return std::fabs(c.x - want.x) < 0.1f && std::fabs(c.y - want.y) < 0.1f &&
               std::fabs(c.z - want.z) < 0.1f;
    };
    switch (p) {
        case Paint::White:
            return near({0.96f, 0.96f, 0.94f});
        case Paint::Yellow:
            return near({1.0f, 0.78f, 0.08f});
        case Paint::Red:
            return near({0.9f, 0.12f, 0.1f});
        case Paint::Orange:
            return near({1.0f, 0.42f, 0.02f});
        case Paint::Asphalt:
            // Asphalt and Lot are judged by how the channels relate, so their brightness may vary
            // within the bounds.
            return c.x < 0.35f && std::fabs(c.x - c.y) < 0.02f && c.z >= c.x;  // dark grey
        case Paint::Lot:
            return c.z > c.x + 0.1f && c.z < 0.5f;  // dark blue-grey
        case Paint::Black:
            return near({0.05f, 0.05f, 0.06f});
    }
    return false;
}

// Compares names by content and returns the row in the table itself, or null when no row has that
// name.
const TrackTexture* find(const std::string& name) {
    for (const TrackTexture& t : trackTextures())
        if (name == t.name) return &t;
    return nullptr;
}

TEST(TrackTextures, LinesSitWhereADriverExpectsThem) {
    // The chequer points follow from 24 squares across and 2 along: u = 0.06 falls in column 1 and
    // u = 0.99 in column 23. A square is white when column plus row is even, so column 23 of row 1
    // is white. The two black hatch points share u + v = 0.1, which puts them on one diagonal.
    struct Row {
        const char* texture;
        float u, v;
        Paint paint;
        const char* what;
    } rows[] = {
        {"road_lanes", 0.04f, 0.5f, Paint::White, "left edge line, 0.4 m in"},
        {"road_lanes", 0.96f, 0.9f, Paint::White, "right edge line"},
        {"road_lanes", 0.01f, 0.5f, Paint::Asphalt, "outside the edge line"},
        {"road_lanes", 0.25f, 0.2f, Paint::Asphalt, "the middle of the left lane"},
        {"road_lanes", 0.5f, 0.2f, Paint::Yellow, "a centre dash"},
        {"road_lanes", 0.5f, 0.7f, Paint::Asphalt, "the gap between dashes"},
        {"road_kerb", 0.5f, 0.25f, Paint::Red, "the red half of a kerb"},
        {"road_kerb", 0.5f, 0.75f, Paint::White, "the white half"},
        {"road_bay", 0.01f, 0.5f, Paint::White, "half a side line, left"},
        {"road_bay", 0.99f, 0.5f, Paint::White,
         "half a side line, right: a row tiles into whole lines"},
        {"road_bay", 0.5f, 0.01f, Paint::White, "the back line"},
        {"road_bay", 0.5f, 0.99f, Paint::Lot, "the open mouth"},
        {"road_bay", 0.5f, 0.5f, Paint::Lot, "inside the bay"},
        {"road_lot", 0.3f, 0.3f, Paint::Lot, "car park asphalt"},
        {"prop_barrier", 0.5f, 0.3f, Paint::White, "the barrier's band"},
        {"prop_barrier", 0.5f, 0.7f, Paint::Red, "below the band"},
        {"prop_cone", 0.5f, 0.65f, Paint::White, "the cone's band"},
        {"prop_cone", 0.5f, 0.3f, Paint::Orange, "the cone's skirt"},
        {"piece_chequer", 0.01f, 0.25f, Paint::White, "the first square of the near row"},
        {"piece_chequer", 0.06f, 0.25f, Paint::Black, "its neighbour across"},
        {"piece_chequer", 0.01f, 0.75f, Paint::Black, "its neighbour along"},
        {"piece_chequer", 0.99f, 0.99f, Paint::White, "the far corner: 24 by 2 squares"},
        {"piece_hatch", 0.01f, 0.01f, Paint::Red, "a red stripe"},
        {"piece_hatch", 0.1f, 0.0f, Paint::Black, "the black one beside it"},
        {"piece_hatch", 0.0f, 0.1f, Paint::Black, "the same stripe: they run at 45 degrees"},
    };
    for (const Row& r : rows) {
        // The row pointer is checked before texel is called through it; colour mismatches below
        // are collected, so one run reports them together.
        const TrackTexture* t = find(r.texture);
        ASSERT_NE(t, nullptr) << r.texture;
        const Vec3 c = t->texel(r.u, r.v);
        EXPECT_TRUE(looksLike(c, r.paint))
            << r.texture << ": " << r.what << ": " << c.x << " " << c.y << " " << c.z;
    }
}

// Lengths of road meet end to end and bends continue them: the edge lines run unbroken the whole
// way along, and the centre line is one 4 m dash in every 10 m, starting at the joint.
TEST(TrackTextures, EdgeLinesRunUnbrokenAndDashesRepeatAtEveryJoint) {
    const TrackTexture* t = find("road_lanes");
    ASSERT_NE(t, nullptr);
    int dash = 0, steps = 200;
    for (int i = 0; i < steps; ++i) {
        // Samples sit at the middle of each step, so none lands on the dash's end: step 79 is at
        // 0.3975 and step 80 at 0.4025.
        const float v = (i + 0.5f) / steps;
        EXPECT_TRUE(looksLike(t->texel(0.04f, v), Paint::White)) << v;
        EXPECT_TRUE(looksLike(t->texel(0.96f, v), Paint::White)) << v;
        const bool yellow = looksLike(t->texel(0.5f, v), Paint::Yellow);
        // Compared both ways: a gap inside the first 0.4 fails, and so does yellow after it.
        EXPECT_EQ(yellow, v < 0.4f) << v;
        dash += yellow;
    }
    // 200 * 4 / 10 is 80, the steps 0 to 79. Keep steps a multiple of 10, or the integer division
    // drops a remainder.
    EXPECT_EQ(dash, steps * 4 / 10);
}

TEST(TrackTextures, TheLibraryMakesEachFromItsRow) {
    registerTrackTextures();  // again: harmless
    for (const TrackTexture& row : trackTextures()) {
        SCOPED_TRACE(row.name);
        TextureRef t = TextureLibrary::get(row.name);
        ASSERT_NE(t, nullptr);
        // The pixel buffer is read below, so the pixels are asked for before its size is checked.
        t->ensurePixels();
        ASSERT_EQ(t->width, row.width);
        ASSERT_EQ(t->height, row.height);
        // Four bytes a pixel. This must hold before the loops index the buffer: the last pixel's
        // alpha is at width * height * 4 - 1, the final byte.
        ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(row.width * row.height * 4));
        // The centre of pixel (x, y) is the row's colour there; pictures are stored top row first
        // and a mesh's v = 0 shows the bottom row.
        for (int y : {0, row.height / 2, row.height - 1})
            for (int x : {0, row.width / 3, row.width - 1}) {
                // Half a pixel is added to sample at its centre, and v is flipped: in a picture 4
                // rows high, row 0 is sampled at v = 0.875 and row 3 at 0.125.
                const Vec3 c = row.texel((x + 0.5f) / row.width, 1 - (y + 0.5f) / row.height);
                // The cast makes the whole product std::size_t. In a picture 4 wide, pixel (1, 2)
                // starts at (2 * 4 + 1) * 4 = 36.
                const std::size_t i = (static_cast<std::size_t>(y) * row.width + x) * 4;
                // One step of a byte is about 0.0039, so 0.003 allows the half step lost by
                // rounding to the nearest value but not a whole step.
                EXPECT_NEAR(t->rgba[i] / 255.0f, c.x, 0.003f) << x << "," << y;
                EXPECT_NEAR(t->rgba[i + 1] / 255.0f, c.y, 0.003f) << x << "," << y;
                EXPECT_NEAR(t->rgba[i + 2] / 255.0f, c.z, 0.003f) << x << "," << y;
                // Alpha has no counterpart in texel's three channels; the pixels must be fully
                // opaque.
                EXPECT_EQ(t->rgba[i + 3], 255);
            }
    }
}

}  // namespace
}  // namespace kd
