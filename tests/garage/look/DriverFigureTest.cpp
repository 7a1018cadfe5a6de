// The driver figures of the catalogue, every one of them: a head on a neck, a torso broader at
// the shoulders than at the waist, two arms whose hands hold the steering wheel's rim, the
// right arm and hand pivoting at the shoulder (the shift gesture turns them there), and the
// item's hair, cap or helmet over the head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "garage/look/CarParts.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshLibrary.h"

namespace kd {
namespace {

// The steering wheel of CarMeshes::interior: centre (driver's side) and rim radius.
const Vec3 kWheel{-0.38f, 0.56f, 0.46f};
constexpr float kRim = 0.16f;

// A piece's vertices in the car's axes, and its triangles' corners three by three.
std::vector<Vec3> pointsOf(const PartPiece& p, bool triangles = false) {
    std::vector<Vec3> out;
    MeshRef m = MeshLibrary::get(p.mesh);
    if (!m) return out;
    if (triangles)
        for (std::uint32_t i : m->indices) out.push_back(m->vertices[i].position + p.position);
    else
        for (const Vertex& v : m->vertices) out.push_back(v.position + p.position);
    return out;
}

// How wide (x) the surface is where the level y crosses it, counting only lengths z0..z1: the
// triangles' edges cut at that height. 0 if it does not reach there.
float widthAt(const std::vector<Vec3>& tris, float y, float z0 = -9, float z1 = 9) {
    float lo = std::numeric_limits<float>::max(), hi = -lo;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = tris[t + k], b = tris[t + (k + 1) % 3];
            if ((a.y - y) * (b.y - y) > 0 || a.y == b.y) continue;
            const Vec3 c = a + (b - a) * ((y - a.y) / (b.y - a.y));
            if (c.z < z0 || c.z > z1) continue;
            lo = std::min(lo, c.x);
            hi = std::max(hi, c.x);
        }
    return hi > lo ? hi - lo : 0.0f;
}

float nearest(const std::vector<Vec3>& pts, Vec3 to) {
    float best = std::numeric_limits<float>::max();
    for (Vec3 p : pts) best = std::min(best, (p - to).length());
    return best;
}

float top(const std::vector<Vec3>& pts) {
    float hi = -std::numeric_limits<float>::max();
    for (Vec3 p : pts) hi = std::max(hi, p.y);
    return hi;
}

class DriverFigureTest : public ::testing::Test {
protected:
    DriverFigureTest() {
        Log::setEcho(false);
        engine_.setAssetDir(std::string(KESTRALA_SOURCE_DIR) + "/assets");
    }
    ~DriverFigureTest() override { Log::setEcho(true); }
    Engine engine_;
};

TEST_F(DriverFigureTest, EveryDriverHasAHeadATorsoAndArmsToTheWheel) {
    const int count = CarParts::count("driver");
    ASSERT_EQ(count, 12);
    // The rim where each hand holds it: a quarter to three.
    const Vec3 leftGrip = kWheel + Vec3{-kRim, 0, 0}, rightGrip = kWheel + Vec3{kRim, 0, 0};
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("driver " + std::to_string(i));
        const std::vector<PartPiece> pieces = CarParts::pieces("driver", i);
        const PartPiece *body = nullptr, *skin = nullptr, *topPiece = nullptr, *arm = nullptr,
                        *hand = nullptr;
        for (const PartPiece& p : pieces) {
            const std::string stem = p.mesh.substr(0, p.mesh.rfind('_') + 1);
            if (stem == "driver_body_") body = &p;
            if (stem == "driver_skin_") skin = &p;
            if (stem == "driver_top_") topPiece = &p;
            if (stem == "driver_arm_") arm = &p;
            if (stem == "driver_hand_") hand = &p;
        }
        ASSERT_TRUE(body && skin && topPiece && arm && hand);
        const std::vector<Vec3> bodyPts = pointsOf(*body), skinPts = pointsOf(*skin);
        const std::vector<Vec3> bodyTris = pointsOf(*body, true), skinTris = pointsOf(*skin, true);
        const std::vector<Vec3> armPts = pointsOf(*arm), handPts = pointsOf(*hand),
                                topPts = pointsOf(*topPiece);

        // The head is round and wider than the neck it sits on, which is there.
        const float head = widthAt(skinTris, 0.82f), neck = widthAt(skinTris, 0.735f);
        EXPECT_GT(head, 0.15f);
        EXPECT_LT(head, 0.22f);
        EXPECT_GT(neck, 0.05f);
        EXPECT_LT(neck, head * 0.7f);
        EXPECT_GT(top(skinPts), 0.9f) << "the crown";
        // The torso (seen between its back and front, without the arms and legs) is broader at the
        // shoulders than at the waist.
        const float waist = widthAt(bodyTris, 0.46f, -0.32f, 0.02f);
        const float chest = widthAt(bodyTris, 0.62f, -0.32f, 0.02f);
        EXPECT_GT(waist, 0.15f);
        EXPECT_GT(chest, waist * 1.15f) << "chest " << chest << ", waist " << waist;

        // The right arm turns about its own origin, the shoulder: it starts there and reaches the
        // wrist, and its hand holds the rim; the left hand (in the skin piece) holds it too, and
        // the left arm (in the suit) reaches it.
        EXPECT_EQ(arm->position, hand->position);
        EXPECT_LT(nearest(armPts, arm->position), 0.07f) << "attached at the shoulder";
        EXPECT_LT(nearest(armPts, rightGrip), 0.12f) << "the right arm reaches the wheel";
        EXPECT_LT(nearest(handPts, rightGrip), 0.03f) << "the right hand on the rim";
        EXPECT_LT(nearest(skinPts, leftGrip), 0.03f) << "the left hand on the rim";
        EXPECT_LT(nearest(bodyPts, leftGrip), 0.12f) << "the left arm reaches the wheel";
        // Shoulders are wider than the waist, the arms hang from them.
        EXPECT_GT(std::fabs(arm->position.x - kWheel.x), waist * 0.5f);

        // Hair, cap or helmet covers the crown.
        EXPECT_GT(top(topPts), top(skinPts)) << topPiece->mesh;
    }
}

}  // namespace
}  // namespace kd
