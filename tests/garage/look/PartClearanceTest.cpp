// Parts fitted at the car's ends leave both licence plates on show: nothing of a bumper, its
// trim, an exhaust or a detail stands in front of a plate's face, so the plate and the text on
// it are never hidden or z-fighting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "garage/look/CarParts.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshLibrary.h"

namespace kd {
namespace {

// The plates of the show car: 0.52 x 0.12 m, centred at y -0.13, their back face at z +-2.262.
constexpr float kPlateHalfX = 0.26f, kPlateLow = -0.19f, kPlateHigh = -0.07f, kPlateBack = 2.262f;

class PartClearanceTest : public ::testing::Test {
protected:
    PartClearanceTest() {
        Log::setEcho(false);
        engine_.setAssetDir(std::string(KESTRALA_SOURCE_DIR) + "/assets");
    }
    ~PartClearanceTest() override { Log::setEcho(true); }
    Engine engine_;
};

/// How far out along z (away from the car's middle, towards the plate at `sign`) the mesh
/// reaches on the line through (x, y) parallel to z; 0 when the line misses it.
float reachAlongZ(const Mesh& m, float x, float y, float sign) {
    float best = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position;
        const Vec3 b = m.vertices[m.indices[i + 1]].position;
        const Vec3 c = m.vertices[m.indices[i + 2]].position;
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (std::fabs(d) < 1e-9f) continue;  // seen edge-on along z
        const float u = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / d;
        const float v = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / d;
        if (u < 0 || v < 0 || u + v > 1) continue;
        const float z = u * a.z + v * b.z + (1 - u - v) * c.z;
        if (z * sign > best) best = z * sign;
    }
    return best;
}

/// The farthest reach of the item's pieces over either plate's face, on a grid of lines
/// through the plate.
float reachOverPlates(const std::string& category, int index, std::size_t firstPieces = 99) {
    float best = 0;
    const auto pieces = CarParts::pieces(category, index);
    for (std::size_t k = 0; k < pieces.size() && k < firstPieces; ++k) {
        MeshRef m = MeshLibrary::get(pieces[k].mesh);
        if (!m) continue;
        for (float sign : {1.0f, -1.0f})
            for (float x = -kPlateHalfX + 0.01f; x < kPlateHalfX; x += 0.05f)
                for (float y = kPlateLow + 0.005f; y < kPlateHigh; y += 0.02f)
                    best = std::max(best, reachAlongZ(*m, x, y, sign));
    }
    return best;
}

TEST_F(PartClearanceTest, BumpersExhaustsAndDetailsKeepThePlatesClear) {
    for (const char* c : {"ton", "tarka", "egzoz", "detail", "detailon"}) {
        ASSERT_GT(CarParts::count(c), 0) << c;
        for (int i = 0; i < CarParts::count(c); ++i)
            EXPECT_LE(reachOverPlates(c, i), kPlateBack) << c << " " << i;
    }
}

TEST_F(PartClearanceTest, EveryBumperMeetsThePlatesFromBehind) {
    // Behind each plate the bumper's face lies within a centimetre, so no plate hangs in the
    // air in front of a short bumper either.
    for (const char* c : {"ton", "tarka"})
        for (int i = 0; i < CarParts::count(c); ++i) {
            ASSERT_FALSE(CarParts::pieces(c, i).empty()) << c << " " << i;
            const float face = reachOverPlates(c, i, 1);
            EXPECT_LE(face, kPlateBack) << c << " " << i;
            EXPECT_GT(face, kPlateBack - 0.01f) << c << " " << i;
        }
}

}  // namespace
}  // namespace kd
