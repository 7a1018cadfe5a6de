// The painted surfaces of the town, city and airport: windows, lines and slabs where a driver
// expects them, and every name made by the texture library from its row.
#include <gtest/gtest.h>

#include <string>

#include "levels/TownTextures.h"
#include "platform/core/Texture.h"
#include "platform/render/TextureLibrary.h"

namespace kd {
namespace {

// Samples the colour functions of the town texture table at points where a feature is expected and
// judges each result by colour range. The placement tests look a row up by name with find, call
// its texel at (u, v) and hand the colour to looksLike, so they go straight to the table without
// the texture library. The last test goes through the library instead: it asks for each name in
// the table and compares the width and height.
enum class Paint { Glass, Wall, White, Yellow, Asphalt, Concrete };

// Says whether a colour fits the given paint, not which paint it is, because the ranges overlap:
// pure white passes both White and Wall. Red, green and blue are in x, y and z.
bool looksLike(Vec3 c, Paint p) {
    switch (p) {
        case Paint::Glass:
            // Blue must lead red by more than 0.1, so a neutral grey fails however dark it is.
            return c.z > c.x + 0.1f && c.z < 0.6f;  // dark blue
        case Paint::Wall:
            return c.x > 0.8f && c.y > 0.8f && c.z > 0.75f;  // near white, tinted by the material
        case Paint::White:
            return c.x > 0.9f && c.y > 0.9f && c.z > 0.9f;
        case Paint::Yellow:
            return c.x > 0.9f && c.y > 0.6f && c.z < 0.2f;
        case Paint::Asphalt:
            return c.x < 0.35f && c.y < 0.35f && c.z < 0.38f;
        case Paint::Concrete:
            return c.x > 0.65f && c.x < 0.85f && c.z < c.x + 0.01f;
    }
    // Each current paint returns inside the switch; one added without a case would come here and
    // fit no colour.
    return false;
}

// Returns a pointer to the table's own row, so the table must outlive the call. An unknown name
// gives null, which callers check before use.
const TrackTexture* find(const std::string& name) {
    for (const TrackTexture& t : townTextures())
        if (name == t.name) return &t;
    return nullptr;
}

TEST(TownTextures, WindowsLinesAndSlabsSitWhereADriverExpectsThem) {
    // Neighbouring points pin a feature's edges: on the crossing, 0.01 and 0.14 are asphalt and
    // 0.08 is white, so the bar must lie between them. Cell centres are written as fractions: 3/6
    // plus half of 1/6 is 0.583, the middle of the fourth sixth from the top.
    struct Row {
        const char* texture;
        float u, v;  // v = 0 at the top of a face, the +z edge of a plane
        Paint paint;
        const char* what;
    } rows[] = {
        {"building_windows_low", 0.125f, 0.17f, Paint::Glass, "a top-floor window, first column"},
        {"building_windows_low", 0.01f, 0.17f, Paint::Wall, "the wall between windows"},
        {"building_windows_low", 0.125f, 0.02f, Paint::Wall, "under the eaves"},
        {"building_windows_low", 0.25f, 0.85f, Paint::Glass, "a shop pane on the bottom floor"},
        {"building_windows_mid", 0.375f, 0.5f * (1.0f / 6) + 3.0f / 6, Paint::Glass,
         "a fourth-floor window, second column"},
        {"building_windows_mid", 0.5f, 0.5f * (1.0f / 6) + 3.0f / 6, Paint::Wall,
         "between the second and third columns"},
        {"building_windows_tower", 0.25f, 0.5f / 16, Paint::Glass, "a window band"},
        {"town_crossing", 0.08f, 0.5f, Paint::White, "the first zebra bar"},
        {"town_crossing", 0.14f, 0.5f, Paint::Asphalt, "between bars"},
        {"town_crossing", 0.01f, 0.5f, Paint::Asphalt, "the road's edge is left for its edge line"},
        {"runway_marks", 0.02f, 0.7f, Paint::White, "the left edge line"},
        {"runway_marks", 0.98f, 0.7f, Paint::White, "the right edge line"},
        {"runway_marks", 0.5f, 0.25f, Paint::White, "a centre dash"},
        {"runway_marks", 0.5f, 0.75f, Paint::Asphalt, "the gap between dashes"},
        {"runway_marks", 0.25f, 0.25f, Paint::Asphalt, "the runway's middle half"},
        {"runway_threshold", 0.07f, 0.5f, Paint::White, "the first piano key"},
        {"runway_threshold", 0.11f, 0.5f, Paint::Asphalt, "between keys"},
        {"airport_taxiway", 0.5f, 0.5f, Paint::Yellow, "the centre line"},
        {"airport_taxiway", 0.03f, 0.5f, Paint::Yellow, "an edge line"},
        {"airport_taxiway", 0.25f, 0.5f, Paint::Asphalt, "between the lines"},
        {"airport_concrete", 0.5f, 0.5f, Paint::Concrete, "a slab"},
        {"airport_terminal_glass", 0.02f + 1.0f / 24, 0.75f, Paint::Glass, "a ground-floor bay"},
    };
    for (const Row& r : rows) {
        const TrackTexture* t = find(r.texture);
        // A missing row ends the test here, since t is dereferenced next; a wrong colour only
        // fails its own row.
        ASSERT_NE(t, nullptr) << r.texture;
        const Vec3 c = t->texel(r.u, r.v);
        EXPECT_TRUE(looksLike(c, r.paint))
            << r.texture << ": " << r.what << ": " << c.x << " " << c.y << " " << c.z;
    }
}

TEST(TownTextures, AFacadeRepeatsItsWindowsColumnByColumnAndFloorByFloor) {
    // The same point of each window cell has the same paint, so no column or floor is lost
    // to rounding at the cell's edge.
    const TrackTexture* mid = find("building_windows_mid");
    ASSERT_NE(mid, nullptr);
    for (int col = 0; col < 4; ++col)
        for (int floor = 0; floor < 6; ++floor) {
            // The centre of the cell: column 1 of 4 gives u = 0.375 and floor 3 of 6 gives v =
            // 0.583.
            const float u = (static_cast<float>(col) + 0.5f) / 4,
                        v = (static_cast<float>(floor) + 0.5f) / 6;
            EXPECT_TRUE(looksLike(mid->texel(u, v), Paint::Glass)) << col << " " << floor;
            // The wall is sampled 0.01 inside the cell's left edge, at u = 0.01, 0.26, 0.51 and
            // 0.76.
            EXPECT_TRUE(looksLike(mid->texel(static_cast<float>(col) / 4 + 0.01f, v), Paint::Wall))
                << col << " " << floor;
        }
}

TEST(TownTextures, EachNameIsMadeByTheLibraryAtItsSize) {
    for (const TrackTexture& row : townTextures()) {
        SCOPED_TRACE(row.name);
        TextureRef t = TextureLibrary::get(row.name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, row.width);
        EXPECT_EQ(t->height, row.height);
    }
}

}  // namespace
}  // namespace kd
