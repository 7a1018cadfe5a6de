// Lights, the scene's render settings (ambient, fog, the sun), 3D text anchoring and blob
// shadows finding the ground.

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

using LightingTest = EngineFixture;

TEST_F(LightingTest, LightsStartAsWhitePointLightsAndBadTypesWarnOnce) {
    // Plain names no fields, so it shows the defaults, while Odd carries a type number with no
    // matching kind.
    loadScene("lights", R"({"objects": [
      {"name": "Plain", "components": [{"type": "Light"}]},
      {"name": "Head", "components": [{"type": "Light", "lightType": 2, "color": "#fff0c0", "intensity": 2, "spotAngle": 40}]},
      {"name": "Odd", "components": [{"type": "Light", "lightType": 7}]}]})");
    auto* plain = comp<Light>("Plain");
    EXPECT_EQ(plain->kind(), LightType::Point);
    EXPECT_EQ(plain->color, (Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(plain->intensity, 1);
    EXPECT_FLOAT_EQ(plain->range, 10);
    EXPECT_FLOAT_EQ(plain->spotAngle, 30);
    auto* head = comp<Light>("Head");
    EXPECT_EQ(head->kind(), LightType::Spot);
    // Radiance is the colour times the intensity, with no gamma conversion: blue 0xc0 is 192 / 255
    // = 0.753, doubled to 1.506.
    EXPECT_NEAR(head->radiance().z, 2 * 0xc0 / 255.0f, 1e-5f);
    // Counted after the load and before the first call to kind(), so the one new line must come
    // from that call. The second call must add none.
    std::size_t before = Log::lineCount();
    EXPECT_EQ(comp<Light>("Odd")->kind(), LightType::Point);
    EXPECT_EQ(comp<Light>("Odd")->kind(), LightType::Point);
    EXPECT_EQ(Log::lineCount(), before + 1);
}

TEST_F(LightingTest, FogFactorsFollowTheModes) {
    // The factor is the share of its own colour a surface keeps: 1 is clear and 0 is all fog.
    // Linear mode at 60 gives (110 - 60) / (110 - 10) = 0.5. Both exponential modes agree at 20,
    // where density times distance is 1, so the row at 40 is the one that tells them apart.
    RenderSettings rs;
    rs.fogStartDistance = 10;
    rs.fogEndDistance = 110;
    rs.fogDensity = 0.05f;
    struct Case {
        bool fog;
        int mode;
        float distance, factor;
    } cases[] = {
        {false, 0, 500, 1},               // no fog: everything keeps its colour
        {true, 0, 5, 1},                  // before the start
        {true, 0, 60, 0.5f},              // half way
        {true, 0, 200, 0},                // past the end
        {true, 1, 20, std::exp(-1.0f)},   // exponential
        {true, 2, 20, std::exp(-1.0f)},   // exponential squared: (0.05 * 20)^2 = 1
        {true, 2, 40, std::exp(-4.0f)},
    };
    for (const Case& c : cases) {
        rs.fog = c.fog;
        rs.fogMode = c.mode;
        EXPECT_NEAR(rs.fogFactor(c.distance), c.factor, 1e-5f) << c.mode << " at " << c.distance;
    }
    rs.fog = true;
    rs.fogMode = 0;
    // With start equal to end, the boundary itself counts as fogged: 49 stays clear and 50 is
    // fully covered.
    rs.fogStartDistance = rs.fogEndDistance = 50;  // an empty band is a wall, not a division by zero
    EXPECT_EQ(rs.fogFactor(49), 1);
    EXPECT_EQ(rs.fogFactor(50), 0);
}

TEST_F(LightingTest, TheSunIsTheNamedLightElseTheFirstDirectionalOne) {
    loadScene("sky", R"({"objects": [
      {"name": "Lamp", "components": [{"type": "Light", "lightType": 1}]},
      {"name": "Sun", "components": [{"type": "Light", "lightType": 0}]},
      {"name": "Moon", "components": [{"type": "Light", "lightType": 0}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "fog": true}]}]})");
    // The settings name no sun yet, so the search falls to the lights in scene order. It passes
    // over Lamp, which comes first but is not directional.
    EXPECT_EQ(RenderSettings::findSun(), comp<Light>("Sun"));
    comp<RenderSettings>("Settings")->sun = comp<Light>("Moon");
    EXPECT_EQ(RenderSettings::findSun(), comp<Light>("Moon"));
    EXPECT_TRUE(RenderSettings::effective().fog);
    // Switching the settings off drops their choice of sun along with their fog, so the search
    // goes back to Sun although Moon is still lit.
    at("Settings")->setActive(false);
    EXPECT_FALSE(RenderSettings::effective().fog);  // the defaults: no fog
    EXPECT_EQ(RenderSettings::findSun(), comp<Light>("Sun"));
    at("Sun")->setActive(false);
    at("Moon")->setActive(false);
    // Lamp is still active, but a light that is not directional never stands in for the sun.
    EXPECT_EQ(RenderSettings::findSun(), nullptr);
}

TEST_F(LightingTest, TextAnchorsPlaceTheBlockAroundTheObject) {
    // Anchors count along rows of three from the top left: the column is anchor % 3 and the row
    // anchor / 3, each step moving the block by half its size. Anchor 8 is column 2, row 2, giving
    // (-100, -40).
    struct Case {
        int anchor;
        float x, y;  // top-left corner of a 100 x 40 px block, y down
    } cases[] = {
        {0, 0, 0}, {1, -50, 0}, {2, -100, 0}, {4, -50, -20}, {6, 0, -40}, {8, -100, -40},
        {42, -50, -20},  // out of range: middle centre
    };
    TextMesh t;
    for (const Case& c : cases) {
        t.anchor = c.anchor;
        Vec2 o = t.anchorOffset(100, 40);
        EXPECT_FLOAT_EQ(o.x, c.x) << c.anchor;
        EXPECT_FLOAT_EQ(o.y, c.y) << c.anchor;
    }
    t.characterSize = 0.5f;
    EXPECT_FLOAT_EQ(t.metresPerPixel(), 0.005f);
}

TEST_F(LightingTest, BlobShadowsLieOnTheGroundBelowOrOnYZero) {
    // The deck's top is at 1 + 0.5 = 1.5, so the car at 2.5 is 1.0 above it. The car's own body
    // reaches down to 2.0 and would be met first if its child colliders were not skipped.
    loadScene("ground", R"({"objects": [
      {"name": "Deck", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"name": "Car", "position": [0, 2.5, 0], "components": [{"type": "BlobShadow"}],
       "children": [{"name": "Body", "components": [{"type": "BoxCollider", "size": [2, 1, 4]}]}]},
      {"name": "Away", "position": [40, 0.8, 0], "components": [{"type": "BlobShadow"}]},
      {"name": "High", "position": [40, 9, 0], "components": [{"type": "BlobShadow", "maxHeight": 6}]}]})");
    step(2);
    Vec3 p, n;
    float h = 0;
    ASSERT_TRUE(comp<BlobShadow>("Car")->ground(p, n, h));  // on the deck, not on its own body
    EXPECT_NEAR(p.y, 1.5f, 1e-3f);
    EXPECT_NEAR(n.y, 1, 1e-3f);
    EXPECT_NEAR(h, 1.0f, 1e-3f);
    // The deck ends at x = 5, so nothing lies under x = 40 and the plane y = 0 takes over, keeping
    // the object's own x.
    ASSERT_TRUE(comp<BlobShadow>("Away")->ground(p, n, h));  // nothing below: y = 0
    EXPECT_FLOAT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(p.x, 40);
    // The height limit holds for the fallback plane too: 9 above y = 0 is more than the maxHeight
    // of 6, so there is no shadow.
    EXPECT_FALSE(comp<BlobShadow>("High")->ground(p, n, h));
}

}  // namespace
}  // namespace kd::test
