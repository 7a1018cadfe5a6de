// Families of texture names whose prefixes nest ("fam_" and "fam_big_"): a name goes to the
// family that knows it, whichever prefix the library happens to try first.

#include <gtest/gtest.h>

#include <string>

#include "platform/render/TextureLibrary.h"

namespace kd::test {
namespace {

TEST(TextureFamilyTest, ANameGoesToTheFamilyThatKnowsIt) {
    // "nestfam_" knows names ending in 's'; "nestfam_big_" names ending in 'b'. A map orders the
    // shorter prefix first, so it is asked first about every "nestfam_big_..." name too.
    TextureLibrary::registerFamily(
        "nestfam_", [](const std::string& n) { return n.back() == 's'; },
        [](const std::string&) { return Texture::solid(1, 1, 1, 0, 0); });
    TextureLibrary::registerFamily(
        "nestfam_big_", [](const std::string& n) { return n.back() == 'b'; },
        [](const std::string&) { return Texture::solid(2, 2, 2, 0, 0); });
    struct Row {
        const char* name;
        int width;  // 0: no such texture
    };
    const Row rows[] = {
        {"nestfam_s", 1},       // the short family's
        {"nestfam_big_s", 1},   // both prefixes fit; only the short family knows it
        {"nestfam_big_b", 2},   // both prefixes fit; only the long family knows it
        {"nestfam_b", 0},       // the long prefix does not fit
        {"nestfam_big_x", 0},   // neither knows it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(TextureLibrary::has(r.name), r.width > 0);
        TextureRef t = TextureLibrary::get(r.name);
        ASSERT_EQ(t != nullptr, r.width > 0);
        if (t) {
            EXPECT_EQ(t->width, r.width);
            EXPECT_EQ(t->name, r.name);
        }
    }
    // Retired, so other tests see no trace of them.
    TextureLibrary::registerFamily("nestfam_", [](const std::string&) { return false; }, nullptr);
    TextureLibrary::registerFamily("nestfam_big_", [](const std::string&) { return false; }, nullptr);
    TextureLibrary::clear();
}

}  // namespace
}  // namespace kd::test
