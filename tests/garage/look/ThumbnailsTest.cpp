// Part thumbnails by name: "thumb_<category>_<index>" is a blank, transparent 128 x 128 texture
// for every item of every mesh category, and nothing else of that shape is; the library's
// name families that carry them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "garage/look/CarParts.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/ThumbnailStudio.h"
#include "garage/look/Thumbnails.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"

namespace kd::test {
namespace {

// The garage's mesh categories by selection key.
const char* const kCategories[] = {"jant", "egzoz", "spoyler", "ton",    "tarka",    "tyan", "roof", "guard",
                                   "anten", "decal", "hood",   "detail", "detailon", "flag", "driver"};

TEST(ThumbnailsTest, EveryItemOfEveryMeshCategoryHasABlankTransparentPicture) {
    EXPECT_EQ(Thumbnails::categories(), std::vector<std::string>(std::begin(kCategories), std::end(kCategories)));
    TextureLibrary::clear();  // fresh pictures: none read yet by an earlier test
    int items = 0;
    for (const char* cat : kCategories) {
        const int n = CarParts::count(cat);
        ASSERT_GT(n, 0) << cat;
        for (int i = 0; i < n; ++i) {
            const std::string name = Thumbnails::name(cat, i);
            SCOPED_TRACE(name);
            ASSERT_TRUE(TextureLibrary::has(name));
            TextureRef t = TextureLibrary::get(name);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->name, name);
            EXPECT_EQ(t->width, Thumbnails::kSize);
            EXPECT_EQ(t->height, Thumbnails::kSize);
            EXPECT_TRUE(t->rgba.empty()) << "no pixels held until someone reads them";
            t->ensurePixels();
            ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(Thumbnails::kSize * Thumbnails::kSize * 4));
            EXPECT_TRUE(std::all_of(t->rgba.begin(), t->rgba.end(), [](std::uint8_t b) { return b == 0; }))
                << "blank and transparent";
            EXPECT_TRUE(Thumbnails::isThumbnail(*t));
            EXPECT_EQ(TextureLibrary::get(name), t) << "made once, then shared";
            std::string parsedCat;
            int parsedIndex = -1;
            ASSERT_TRUE(Thumbnails::parse(name, parsedCat, parsedIndex));
            EXPECT_EQ(parsedCat, cat);
            EXPECT_EQ(parsedIndex, i);
            ++items;
        }
    }
    EXPECT_GT(items, 400);
    TextureLibrary::clear();
}

TEST(ThumbnailsTest, OtherNamesAreNotThumbnails) {
    const std::string lastRim = "thumb_jant_" + std::to_string(CarParts::count("jant"));
    const std::string lastDetail = "thumb_detailon_" + std::to_string(CarParts::count("detailon"));
    const std::string names[] = {
        lastRim,               // one past the last rim
        lastDetail,            // one past the last front detail
        "thumb_jant_-1",       // negative
        "thumb_jant_+1",       // signed
        "thumb_jant_07",       // a leading zero: item 7 is "thumb_jant_7"
        "thumb_jant_1x",       // not a number
        "thumb_jant_99999999999",  // too large for an int
        "thumb_jant_",         // no index
        "thumb_jant",          // no separator
        "thumb__3",            // no category
        "thumb_",              // the prefix alone
        "thumb_Jant_1",        // keys are case-sensitive
        "thumb_cover_3",       // a texture category: its items are textures already
        "thumb_camurlukL_1",
        "thumb_renk_0",        // a colour category
        "thumb_horn_0",        // a sound category
        "thumb_wheel_0",       // no such category
        "xthumb_jant_1",       // the prefix must start the name
        "thumb_jant_1 ",
    };
    for (const std::string& n : names) {
        SCOPED_TRACE("\"" + n + "\"");
        EXPECT_FALSE(TextureLibrary::has(n));
        EXPECT_EQ(TextureLibrary::get(n), nullptr);
        std::string cat;
        int index = -1;
        EXPECT_FALSE(Thumbnails::parse(n, cat, index));
        EXPECT_EQ(index, -1) << "a refused name leaves the outputs alone";
        Texture t;
        t.name = n;
        EXPECT_FALSE(Thumbnails::isThumbnail(t));
    }
    Texture plain;  // a texture without a name
    EXPECT_FALSE(Thumbnails::isThumbnail(plain));
}

TEST(ThumbnailsTest, AFamilyMakesTheNamesItKnowsAndLeavesTheRest) {
    int made = 0;
    TextureLibrary::registerFamily(
        "famtest_", [](const std::string& n) { return n.size() > 8 && n.back() == 'k'; },
        [&made](const std::string& n) {
            ++made;
            return Texture::solid(2, 2, static_cast<std::uint8_t>(n.size()), 0, 0);
        });
    EXPECT_TRUE(TextureLibrary::has("famtest_ok"));
    EXPECT_EQ(made, 0) << "asking whether it exists makes nothing";
    TextureRef a = TextureLibrary::get("famtest_ok");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, "famtest_ok");
    EXPECT_EQ(a->rgba[0], 10) << "made from its own name";
    EXPECT_EQ(TextureLibrary::get("famtest_ok"), a);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(TextureLibrary::has("famtest_no"));
    EXPECT_EQ(TextureLibrary::get("famtest_no"), nullptr);
    EXPECT_EQ(TextureLibrary::get("famtest_"), nullptr) << "the prefix alone is no member";

    // A generator registered by name wins over the family.
    TextureLibrary::registerGenerator("famtest_byname_k", [] { return Texture::solid(1, 1, 7, 7, 7); });
    TextureRef b = TextureLibrary::get("famtest_byname_k");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, 1);
    EXPECT_EQ(made, 1);

    const auto names = TextureLibrary::names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "famtest_ok"), 1) << "a member made is listed";
    EXPECT_TRUE(std::find(names.begin(), names.end(), "white") != names.end()) << "the built-ins stay";
    TextureLibrary::clear();
    EXPECT_NE(TextureLibrary::get("famtest_ok"), a) << "made again after a clear";
    EXPECT_EQ(made, 2);
    TextureLibrary::registerFamily("famtest_", [](const std::string&) { return false; }, nullptr);
    TextureLibrary::clear();
}

// What a picture shows: the item's pieces, the body-paint ones in one neutral paint; a part of
// a left and a right half only its right-hand one; each category from its own side.
TEST(ThumbnailsTest, ShotsShowTheItemsPiecesInNeutralPaintAndTheNearHalfOfAPair) {
    struct Row {
        const char* category;
        bool nearHalf;  // every item but the bare one is a left/right pair shown by its right half
    };
    const Row rows[] = {
        {"tyan", true},    // side skirts: one per sill
        {"jant", false},   // a rim straddles its own axle and is never halved
        {"spoyler", false},  // a wing as wide as the car is one part, not a pair of ends
    };
    std::vector<Vec3> sides;
    for (const Row& r : rows) {
        for (int i = 1; i < CarParts::count(r.category); ++i) {
            SCOPED_TRACE(Thumbnails::name(r.category, i));
            const ThumbnailShot shot = Thumbnails::shot(r.category, i);
            EXPECT_EQ(ThumbnailStudio::compose(Thumbnails::name(r.category, i)).pieces.size(), shot.pieces.size())
                << "the family composes the same shot";
            const std::vector<PartPiece> parts = CarParts::pieces(r.category, i);
            ASSERT_FALSE(shot.pieces.empty());
            EXPECT_LE(shot.pieces.size(), parts.size());
            bool left = false, right = false;
            for (const ThumbnailPiece& p : shot.pieces) {
                ASSERT_TRUE(p.mesh);
                ASSERT_TRUE(p.material);
                EXPECT_NE(p.material, MaterialLibrary::get("mat")) << "never the car's own paint";
                for (std::uint32_t v : p.mesh->indices) {
                    const float x = p.model.transformPoint(p.mesh->vertices[v].position).x;
                    (x < 0 ? left : right) = true;
                }
            }
            EXPECT_TRUE(right);
            EXPECT_EQ(left, !r.nearHalf);
            const bool painted = std::any_of(parts.begin(), parts.end(), [](const PartPiece& p) { return p.material == "mat"; });
            const bool neutral = std::any_of(shot.pieces.begin(), shot.pieces.end(), [](const ThumbnailPiece& p) {
                return p.material->name() == "thumbnail paint";
            });
            EXPECT_EQ(neutral, painted);
            EXPECT_NEAR(shot.viewFrom.length(), 1, 1e-4f);
            if (i == 1) sides.push_back(shot.viewFrom);
        }
        EXPECT_TRUE(Thumbnails::shot(r.category, CarParts::count(r.category)).pieces.empty()) << "past the last item";
    }
    ASSERT_EQ(sides.size(), 3u);
    EXPECT_GT((sides[0] - sides[1]).length(), 0.1f) << "skirts and rims are seen from different sides";
}

TEST(ThumbnailsTest, EachCategoryIsSeenFromTheSideThatShowsIt) {
    // The direction towards the camera in the car's axes (+x right, +y up, +z forward).
    struct Row {
        const char* category;
        bool (*seen)(Vec3 from);
        const char* why;
    };
    const Row rows[] = {
        {"spoyler", [](Vec3 v) { return v.z < -0.3f && v.y > 0.4f; }, "a spoiler from behind and above"},
        {"tarka", [](Vec3 v) { return v.z < -0.6f; }, "a rear bumper from behind"},
        {"egzoz", [](Vec3 v) { return v.z < -0.6f; }, "an exhaust from behind"},
        {"ton", [](Vec3 v) { return v.z > 0.6f; }, "a front bumper from the front"},
        {"decal", [](Vec3 v) { return v.x > 0.95f; }, "a decal flat on the flank"},
        {"tyan", [](Vec3 v) { return v.x > 0.9f; }, "a side skirt from the side"},
        {"jant", [](Vec3 v) { return v.x > 0.9f; }, "a rim face on"},
        {"roof", [](Vec3 v) { return v.y > 0.6f; }, "a roof from above"},
        {"hood", [](Vec3 v) { return v.y > 0.6f && v.z > 0.4f; }, "a hood from above and ahead"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const Vec3 v = Thumbnails::shot(r.category, 1).viewFrom;
        EXPECT_NEAR(v.length(), 1, 1e-4f);
        EXPECT_TRUE(r.seen(v)) << v.x << ", " << v.y << ", " << v.z;
    }
}

TEST(ThumbnailsTest, BrightnessIsOfTheShotsPiecesAndNoneForABareItem) {
    EXPECT_EQ(Thumbnails::brightness("decal", 0), -1) << "nothing fitted";
    EXPECT_EQ(Thumbnails::brightness("nothing", 1), -1);
    float darkest = 2, lightest = -1;
    for (const std::string& c : Thumbnails::categories())
        for (int i = 1; i < CarParts::count(c); ++i) {
            const float b = Thumbnails::brightness(c, i);
            if (Thumbnails::shot(c, i).pieces.empty()) continue;
            EXPECT_GE(b, 0) << c << " " << i;
            EXPECT_LE(b, 1) << c << " " << i;
            darkest = std::min(darkest, b);
            lightest = std::max(lightest, b);
        }
    EXPECT_LT(darkest, 0.3f) << "some parts are dark (they get the light plate)";
    EXPECT_GT(lightest, 0.6f) << "and some light";
}

}  // namespace
}  // namespace kd::test
