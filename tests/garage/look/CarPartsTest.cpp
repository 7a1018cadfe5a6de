// The dressing parts' catalogue: every item of every category exists, is well built, sits in
// the car's space, differs from its neighbours and names materials and textures that exist.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "garage/look/CarMeshes.h"
#include "garage/look/CarParts.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshLibrary.h"
#include "garage/look/PartTextures.h"
#include "platform/render/TextureLibrary.h"

namespace kd {
namespace {

/// Every edge used by exactly two triangles, once each way, after welding positions to 0.1 mm.
::testing::AssertionResult closed(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> id;
    for (const Vertex& v : m.vertices) {
        auto key = std::make_tuple(std::lround(v.position.x * 1e4), std::lround(v.position.y * 1e4),
                                   std::lround(v.position.z * 1e4));
        id.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
    }
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = id[m.indices[i + k]], b = id[m.indices[i + (k + 1) % 3]];
            if (a != b) ++directed[{a, b}];
        }
    for (auto& [e, n] : directed) {
        if (!directed.count({e.second, e.first}))
            return ::testing::AssertionFailure() << "open edge " << e.first << "-" << e.second;
        if (n != directed[{e.second, e.first}])
            return ::testing::AssertionFailure()
                   << "edge " << e.first << "-" << e.second << " used unevenly";
    }
    return ::testing::AssertionSuccess();
}

/// What an item looks like, as far as a test can tell: each piece's material, triangle count
/// and bounds (to the millimetre) and a sum over its vertices.
std::string look(const std::string& category, int index) {
    std::ostringstream out;
    for (const PartPiece& p : CarParts::pieces(category, index)) {
        MeshRef m = MeshLibrary::get(p.mesh);
        if (!m) continue;
        Vec3 lo, hi;
        m->bounds(lo, hi);
        double sum = 0;
        for (const Vertex& v : m->vertices)
            sum += v.position.x * 1.3 + v.position.y * 2.7 + v.position.z * 0.7;
        out << p.material << " " << m->triangleCount() << " " << std::lround(lo.x * 1000) << " "
            << std::lround(lo.y * 1000) << " " << std::lround(lo.z * 1000) << " "
            << std::lround(hi.x * 1000) << " " << std::lround(hi.y * 1000) << " "
            << std::lround(hi.z * 1000) << " " << std::lround(sum * 100) << ";";
    }
    return out.str();
}

struct Family {
    const char* key;
    int count;
    bool noneAtZero;  ///< item 0 fits nothing
    bool closed;      ///< every piece is a closed surface (else: only outward)
};

// clang-format off
const Family kFamilies[] = {
    {"jant", 47, false, true},    {"egzoz", 47, false, true},   {"spoyler", 32, false, true},
    {"ton", 12, false, true},     {"tarka", 15, false, true},   {"tyan", 10, false, true},
    {"roof", 13, true, true},     {"guard", 22, true, true},    {"anten", 13, false, true},
    {"decal", 22, true, true},    {"hood", 22, true, true},     {"detail", 61, true, true},
    {"detailon", 61, true, true}, {"flag", 14, true, true},     {"driver", 12, false, true},
};
// clang-format on

class CarPartsTest : public ::testing::Test {
protected:
    CarPartsTest() {
        Log::setEcho(false);
        engine_.setAssetDir(std::string(KESTRALA_SOURCE_DIR) + "/assets");
    }
    ~CarPartsTest() override { Log::setEcho(true); }
    Engine engine_;
};

TEST_F(CarPartsTest, CategoriesAndCounts) {
    std::vector<std::string> keys;
    for (const Family& f : kFamilies) {
        keys.push_back(f.key);
        EXPECT_EQ(CarParts::count(f.key), f.count) << f.key;
    }
    keys.push_back("cover");
    keys.push_back("camurlukL");
    EXPECT_EQ(CarParts::categories(), keys);
    EXPECT_EQ(CarParts::count("cover"), 54);
    EXPECT_EQ(CarParts::count("camurlukL"), 54);
    // Colour and sound categories carry no pieces; unknown names and indexes give nothing.
    for (const char* c : {"renk", "renkCam", "neon", "horn", "engine", "far", "sis", "", "Jant"}) {
        EXPECT_EQ(CarParts::count(c), 0) << c;
        EXPECT_TRUE(CarParts::pieces(c, 0).empty()) << c;
        EXPECT_TRUE(CarParts::itemName(c, 0).empty()) << c;
    }
    for (const Family& f : kFamilies) {
        EXPECT_TRUE(CarParts::pieces(f.key, -1).empty()) << f.key;
        EXPECT_TRUE(CarParts::pieces(f.key, f.count).empty()) << f.key;
        EXPECT_TRUE(CarParts::itemName(f.key, f.count).empty()) << f.key;
        EXPECT_TRUE(CarParts::textureName(f.key, 1).empty()) << f.key;
    }
}

TEST_F(CarPartsTest, EveryItemIsWellBuiltAndInsideTheCarsSpace) {
    const std::size_t logBefore = Log::lines().size();
    for (const Family& f : kFamilies) {
        for (int i = 0; i < f.count; ++i) {
            SCOPED_TRACE(std::string(f.key) + " " + std::to_string(i));
            const std::vector<PartPiece> pieces = CarParts::pieces(f.key, i);
            EXPECT_FALSE(CarParts::itemName(f.key, i).empty());
            if (i == 0 && f.noneAtZero) {
                EXPECT_TRUE(pieces.empty());
                continue;
            }
            ASSERT_FALSE(pieces.empty());
            std::set<std::string> meshes;
            for (const PartPiece& p : pieces) {
                SCOPED_TRACE(p.mesh);
                EXPECT_TRUE(meshes.insert(p.mesh).second) << "a mesh listed twice";
                EXPECT_NE(MaterialLibrary::get(p.material), nullptr) << p.material;
                ASSERT_TRUE(MeshLibrary::has(p.mesh));
                MeshRef m = MeshLibrary::get(p.mesh);
                ASSERT_NE(m, nullptr);
                ASSERT_FALSE(m->empty());
                for (std::uint32_t k : m->indices) ASSERT_LT(k, m->vertices.size());
                for (const Vertex& v : m->vertices) ASSERT_NEAR(v.normal.length(), 1, 1e-3f);
                EXPECT_GT(MeshBuilder::signedVolume(*m), 0) << "wound outward";
                if (f.closed) {
                    EXPECT_TRUE(closed(*m));
                }
                Vec3 lo, hi;
                m->bounds(lo, hi);
                if (std::string(f.key) == "jant") {  // on the wheel, inside the tyre
                    EXPECT_LT(hi.y, 0.23f);
                    EXPECT_GT(lo.y, -0.23f);
                    EXPECT_LE(hi.x, 0.1f);
                    EXPECT_GE(lo.x, -0.1f);
                } else {
                    EXPECT_LT(std::max(std::fabs(lo.x), std::fabs(hi.x)), 1.3f);
                    EXPECT_GT(lo.y, -0.7f);
                    EXPECT_LT(hi.y, 1.9f);
                    EXPECT_LT(std::max(std::fabs(lo.z), std::fabs(hi.z)), 2.7f);
                }
            }
        }
    }
    // No material or texture was missing along the way.
    for (std::size_t k = logBefore; k < Log::lines().size(); ++k) ADD_FAILURE() << Log::lines()[k];
}

TEST_F(CarPartsTest, NeighboursLookDifferent) {
    for (const Family& f : kFamilies) {
        std::map<std::string, int> seen;
        for (int i = 0; i < f.count; ++i) {
            const std::string l = look(f.key, i);
            if (i > 0) {
                EXPECT_NE(l, look(f.key, i - 1)) << f.key << " " << i - 1 << " and " << i;
            }
            // No two items of a family are the same either.
            auto [it, fresh] = seen.emplace(l, i);
            EXPECT_TRUE(fresh) << f.key << " " << it->second << " and " << i << " look alike";
        }
    }
}

TEST_F(CarPartsTest, NamesAreShortAndDistinct) {
    for (const char* c :
         {"jant", "egzoz", "spoyler", "ton", "tarka", "tyan", "roof", "guard", "anten", "decal",
          "hood", "detail", "detailon", "flag", "driver", "cover", "camurlukL"}) {
        std::set<std::string> names;
        for (int i = 0; i < CarParts::count(c); ++i) {
            const std::string n = CarParts::itemName(c, i);
            EXPECT_FALSE(n.empty()) << c << " " << i;
            EXPECT_LT(n.size(), 48u) << n;
            EXPECT_TRUE(names.insert(n).second) << c << " " << i << ": " << n;
        }
    }
}

TEST_F(CarPartsTest, RimsSitOnTheWheelAndFrontBumperOneIsAStockLook) {
    // Rims keep their outer face towards +x (the scene turns left wheels round).
    for (int i = 0; i < CarParts::count("jant"); ++i) {
        Vec3 lo, hi;
        MeshLibrary::get(CarParts::pieces("jant", i)[0].mesh)->bounds(lo, hi);
        EXPECT_GT(hi.x, 0.07f) << i;
        EXPECT_LT(lo.x, -0.07f) << i;
    }
    // Both stock front bumpers are painted shells of the stock size.
    for (int i : {0, 1}) {
        const auto pieces = CarParts::pieces("ton", i);
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces[0].material, "mat");
        Vec3 lo, hi;
        MeshLibrary::get(pieces[0].mesh)->bounds(lo, hi);
        EXPECT_NEAR(hi.y - lo.y, 0.30f, 0.02f) << i;
    }
    EXPECT_NE(look("ton", 0), look("ton", 1));
}

TEST_F(CarPartsTest, PartsSitOnTheBody) {
    // Pieces laid on the paint (decals, hood parts) stay within a few centimetres of the
    // bonnet, boot and flanks: none floats above the car or sinks into it.
    auto nearBody = [](Vec3 p) {
        const bool deck = p.z > 1.16f || p.z < -1.5f;
        const float side = CarMeshes::bodyHalfWidth(p.y, p.z);
        const bool onFlank = std::fabs(std::fabs(p.x) - side) < 0.03f && p.y < 0.36f;
        const bool onRoof = p.y > 0.88f && p.y < 1.05f && std::fabs(p.z) < 0.85f;
        const bool onDeck = deck && p.y > 0.12f && p.y < 0.55f && std::fabs(p.x) < side;
        return onFlank || onRoof || onDeck;
    };
    for (const char* c : {"decal", "hood"})
        for (int i = 1; i < CarParts::count(c); ++i)
            for (const PartPiece& p : CarParts::pieces(c, i))
                for (const Vertex& v : MeshLibrary::get(p.mesh)->vertices)
                    ASSERT_TRUE(nearBody(v.position))
                        << c << " " << i << " " << p.mesh << " at " << v.position.x << ", "
                        << v.position.y << ", " << v.position.z;
    // Flank decals lie just proud of the paint: no vertex is inside the body.
    for (int i = 1; i < CarParts::count("decal"); ++i)
        for (const PartPiece& p : CarParts::pieces("decal", i))
            for (const Vertex& v : MeshLibrary::get(p.mesh)->vertices) {
                const Vec3 q = v.position;
                if (q.y < 0.3f && std::fabs(q.z) < 1.8f && std::fabs(q.x) > 0.6f) {
                    ASSERT_GE(std::fabs(q.x), CarMeshes::bodyHalfWidth(q.y, q.z))
                        << i << " " << p.mesh << " " << q.x << " " << q.y << " " << q.z;
                }
            }
}

TEST_F(CarPartsTest, WrapAndMudFlapTexturesExistAndDiffer) {
    struct Case {
        const char* category;
        const char* prefix;
        int count;
        float minMean;  ///< wraps stay light: the paint colour multiplies them
    };
    const Case cases[] = {{"cover", "cover_", kCoverTextures, 0.5f},
                          {"camurlukL", "mudflap_", kMudflapTextures, 0.0f}};
    std::set<std::string> pictures;  // the pictures' bytes
    TextureLibrary::clear();  // fresh pictures: none painted yet by an earlier test
    for (const Case& c : cases) {
        EXPECT_EQ(CarParts::count(c.category), c.count + 1);
        EXPECT_TRUE(CarParts::textureName(c.category, 0).empty());
        EXPECT_TRUE(CarParts::textureName(c.category, c.count + 1).empty());
        for (int i = 1; i <= c.count; ++i) {
            const std::string name = CarParts::textureName(c.category, i);
            SCOPED_TRACE(name);
            EXPECT_EQ(name, c.prefix + std::to_string(i));
            ASSERT_TRUE(TextureLibrary::has(name));
            TextureRef t = TextureLibrary::get(name);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(TextureLibrary::get(name), t) << "made once";
            ASSERT_GT(t->width, 0);
            EXPECT_LE(t->width, 256);
            EXPECT_LE(t->height, 256);
            // Named by the menu's lists at load, painted only when first drawn.
            EXPECT_TRUE(t->rgba.empty()) << "painted before anyone drew it";
            const std::uint64_t version = t->version;
            t->ensurePixels();
            EXPECT_GT(t->version, version) << "the renderer must see new pixels";
            ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(t->width * t->height * 4));
            EXPECT_TRUE(pictures.insert(std::string(t->rgba.begin(), t->rgba.end())).second) << "same picture as another";
            double sum = 0;
            std::set<std::uint32_t> colours;
            for (std::size_t k = 0; k < t->rgba.size(); k += 4) {
                sum += (t->rgba[k] + t->rgba[k + 1] + t->rgba[k + 2]) / (3.0 * 255);
                colours.insert(t->rgba[k] | t->rgba[k + 1] << 8 | t->rgba[k + 2] << 16);
            }
            EXPECT_GE(sum / (t->width * t->height), c.minMean);
            EXPECT_GE(colours.size(), 2u) << "a pattern, not a flat colour";
        }
    }
    // Wraps tile: the step from the last column (row) back to the first is no harsher than the
    // steps inside the pattern at its cells' borders (an eighth, a quarter... of the texture).
    for (int i = 1; i <= kCoverTextures; ++i) {
        TextureRef t = TextureLibrary::get("cover_" + std::to_string(i));
        const int w = t->width, h = t->height;
        auto px = [&](int x, int y) {
            return static_cast<int>(t->rgba[static_cast<std::size_t>(y * w + x) * 4]);
        };
        auto columnStep = [&](int x0, int x1) {
            int n = 0;
            for (int y = 0; y < h; ++y) n += std::abs(px(x0, y) - px(x1, y)) > 40;
            return n;
        };
        auto rowStep = [&](int y0, int y1) {
            int n = 0;
            for (int x = 0; x < w; ++x) n += std::abs(px(x, y0) - px(x, y1)) > 40;
            return n;
        };
        int inside = 0, insideRows = 0;
        for (int k = 1; k < 8; ++k) {
            inside = std::max(inside, columnStep(k * w / 8 - 1, k * w / 8));
            insideRows = std::max(insideRows, rowStep(k * h / 8 - 1, k * h / 8));
        }
        EXPECT_LE(columnStep(w - 1, 0), inside + h / 8) << "cover_" << i << " has a seam";
        EXPECT_LE(rowStep(h - 1, 0), insideRows + w / 8) << "cover_" << i << " has a seam";
    }
}

}  // namespace
}  // namespace kd
