// Camera projection in the engine's axes (+Z forward, +X right, Y up), clip planes, the main
// camera's choice, and the matrices the renderer builds from transforms.

#include <gtest/gtest.h>

#include "platform/scene/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mat4.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

// Each test builds its cameras in the fixture's scene, either through the helper below or from a
// JSON scene, then asks the camera itself where points land. Nothing is drawn.
class CameraTest : public EngineFixture {
protected:
    // Adds a new object on every call, so cameras pile up in the scene within one test. Angles are
    // in degrees, and the fields are set after the component is added, so the camera has to pick
    // up later changes.
    Camera* camera(Vec3 pos, Vec3 euler, float fov = 60, float nearZ = 0.3f, float farZ = 100) {
        GameObject* g = scene().createObject("Cam");
        g->transform().setPosition(pos);
        g->transform().setEulerAngles(euler);
        auto* c = g->addComponent<Camera>();
        c->fieldOfView = fov;
        c->nearClipPlane = nearZ;
        c->farClipPlane = farZ;
        return c;
    }
};

TEST_F(CameraTest, WorldPointsLandWhereTheEngineAxesSay) {
    // Expected offsets come from a vertical field of view of 60 degrees, where tan 30 = 0.57735.
    // At depth 10 the half height is 5.77 and the half width 5.77 * 16 / 9 = 10.26, so a point 1
    // to the right lands at 0.5 + 0.5 / 10.26 = 0.549.
    struct Case {
        const char* what;
        Vec3 camPos, camEuler, point;
        float x, y, depth;  // viewport 0..1, metres ahead
    } cases[] = {
        {"ahead is the centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 0.5f, 0.5f, 10},
        {"+X is right", {0, 0, 0}, {0, 0, 0}, {1, 0, 10}, 0.5f + 0.5f * (1 / (10 * 0.57735f)) / (16.0f / 9), 0.5f, 10},
        {"+Y is up", {0, 0, 0}, {0, 0, 0}, {0, 10 * 0.57735f, 10}, 0.5f, 1.0f, 10},
        {"behind has a negative depth", {0, 0, 0}, {0, 0, 0}, {0, 0, -5}, 0.5f, 0.5f, -5},
        {"heading 90 faces +X", {0, 0, 0}, {0, 90, 0}, {7, 0, 0}, 0.5f, 0.5f, 7},
        {"heading 90: +Z is on the left", {0, 0, 0}, {0, 90, 0}, {7, 0, 1}, 0.5f - 0.5f * (1 / (7 * 0.57735f)) / (16.0f / 9), 0.5f, 7},
        {"heading 180 faces -Z", {0, 2, 0}, {0, 180, 0}, {0, 2, -3}, 0.5f, 0.5f, 3},
        {"pitch 90 looks down", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, 0.5f, 0.5f, 10},
        {"pitch 90: forward is up the picture", {0, 10, 0}, {90, 0, 0}, {0, 0, 1}, 0.5f, 0.5f + 0.5f / 5.7735f, 10},
    };
    for (const Case& c : cases) {
        Camera* cam = camera(c.camPos, c.camEuler);
        Vec3 v = cam->worldToViewportPoint(c.point, 16.0f / 9);
        EXPECT_NEAR(v.x, c.x, 1e-3f) << c.what;
        EXPECT_NEAR(v.y, c.y, 1e-3f) << c.what;
        EXPECT_NEAR(v.z, c.depth, 1e-3f) << c.what;
        // Switched off so that the cameras of earlier cases do not stay active beside the next
        // one.
        cam->gameObject().setActive(false);
    }
}

TEST_F(CameraTest, ClipPlanesAndTheFrameBoundWhatIsSeen) {
    Camera* cam = camera({0, 0, 0}, {0, 0, 0}, 60, 0.5f, 198);
    // The side limit depends on the aspect: at depth 10 and 16:9 the half width is about 10.26, so
    // x = 30 is well outside.
    struct Case {
        Vec3 p;
        bool seen;
    } cases[] = {
        {{0, 0, 100}, true},
        {{0, 0, 197.9f}, true},
        {{0, 0, 198.5f}, false},  // beyond the far clip a level spawner set
        {{0, 0, 0.4f}, false},    // closer than the near clip
        {{0, 0, -10}, false},     // behind
        {{30, 0, 10}, false},     // outside the frame to the right
        {{0, 5, 10}, true},       // inside the 60 degree field of view (tan 30 * 10 = 5.77)
        {{0, 6, 10}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(cam->sees(c.p, 16.0f / 9), c.seen) << c.p.x << " " << c.p.y << " " << c.p.z;
    // The same camera is asked again, so the new far distance must take effect without rebuilding
    // it: 300 was past the old limit of 198.
    cam->farClipPlane = 390;  // the airport's distance
    EXPECT_TRUE(cam->sees({0, 0, 300}, 16.0f / 9));

    // Nonsense clip planes are kept drawable rather than dividing by zero.
    cam->nearClipPlane = 0;
    cam->farClipPlane = -5;
    // The accessors are checked, not the raw fields. The near plane must be above 0 and the far
    // plane strictly beyond it, since a projection divides by their difference.
    EXPECT_GT(cam->nearPlane(), 0);
    EXPECT_GT(cam->farPlane(), cam->nearPlane());
}

TEST_F(CameraTest, ScreenPointsHonourTheViewportRectAndMirrorImages) {
    Camera* cam = camera({0, 0, 0}, {0, 0, 0});
    cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of a 1280 x 720 screen
    // A point straight ahead sits in the middle of the rect: x = (0.5 + 0.5 * 0.5) * 1280 = 960
    // and y = 0.5 * 720 = 360.
    Vec3 s = cam->worldToScreenPoint({0, 0, 5}, 1280, 720);
    EXPECT_NEAR(s.x, 960, 0.01f);
    EXPECT_NEAR(s.y, 360, 0.01f);
    cam->rect = {0, 0, 1, 1};
    // With aspect 1 this is 0.5 + 0.5 / (5 * 0.57735) = 0.673, so the mirrored picture must give
    // 0.327. The point is off centre because 0.5 would mirror onto itself.
    float right = cam->worldToViewportPoint({1, 0, 5}, 1).x;
    cam->mirrorImage = true;
    EXPECT_NEAR(cam->worldToViewportPoint({1, 0, 5}, 1).x, 1 - right, 1e-4f);
}

TEST_F(CameraTest, TheMainCameraIsTaggedFirstThenTheFirstScreenCamera) {
    // The order matters: the camera that must win comes last, after a texture camera, a tagged but
    // disabled one and an untagged one.
    loadScene("cams", R"({"objects": [
      {"name": "Mirror", "components": [{"type": "Camera", "targetTexture": "rt_mirror"}]},
      {"name": "Off", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]},
      {"name": "Plain", "components": [{"type": "Camera"}]},
      {"name": "Tagged", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})");
    EXPECT_EQ(Camera::main(), comp<Camera>("Tagged"));
    at("Tagged")->setActive(false);
    EXPECT_EQ(Camera::main(), comp<Camera>("Plain"));  // not the mirror: it draws into a texture
    at("Plain")->setActive(false);
    // Mirror is still active here, so a camera with a target texture is not used even as a last
    // resort.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(comp<Camera>("Mirror")->targetTexture->name, "rt_mirror");
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera* cam = camera({0, 0, 0}, {0, 0, 0});
    cam->cullingMask = (1 << 0) | (1 << 8);
    EXPECT_TRUE(cam->drawsLayer(0));
    EXPECT_TRUE(cam->drawsLayer(8));
    EXPECT_FALSE(cam->drawsLayer(5));
    // Layer 32 has no bit in a 32-bit mask. Shifting by 32 is undefined in C++ and on some
    // processors wraps round to bit 0, which is set here.
    EXPECT_FALSE(cam->drawsLayer(32));
    cam->cullingMask = -1;
    // -1 sets all the bits, and layer 31 is the sign bit.
    EXPECT_TRUE(cam->drawsLayer(31));
}

TEST_F(CameraTest, ModelMatricesAgreeWithTransforms) {
    GameObject* parent = scene().createObject("P");
    GameObject* child = scene().createObject("C", parent);
    parent->transform().setPosition({3, -2, 5});
    parent->transform().setEulerAngles({10, 70, -20});
    // The scale is uniform on purpose: an uneven one above a rotated child would shear it, which a
    // position, rotation and scale cannot express.
    parent->transform().setLocalScale({2, 2, 2});
    child->transform().setLocalPosition({1, 0.5f, -1});
    child->transform().setLocalEulerAngles({0, -30, 45});
    const Transform& t = child->transform();
    Mat4 m = Mat4::trs(t.position(), t.rotation(), t.lossyScale());
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0.3f, -2, 4}}) {
        Vec3 a = m.transformPoint(p), b = t.transformPoint(p);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    // The inverse of a pose undoes it; normals stay perpendicular under a squashing scale.
    Mat4 inv = Mat4::inverseRigid(t.position(), t.rotation());
    // The forward matrix uses scale one because the rigid inverse takes only a position and a
    // rotation and could not undo a scale.
    Vec3 back = inv.transformPoint(Mat4::trs(t.position(), t.rotation(), Vec3::one()).transformPoint({1, 2, 3}));
    EXPECT_NEAR(back.x, 1, 1e-4f);
    EXPECT_NEAR(back.y, 2, 1e-4f);
    EXPECT_NEAR(back.z, 3, 1e-4f);
    Mat4 squash = Mat4::trs({0, 0, 0}, Quat::euler(0, 0, 30), {4, 1, 1});
    float nm[9];
    squash.normalMatrix(nm);
    Vec3 tangent = squash.transformDirection({1, 1, 0});       // lies in the surface x = y
    // The nine floats are read column by column, so this is column 0 minus column 1. Before the
    // rotation, the tangent becomes (4, 1) and the normal must become a multiple of (0.25, -1),
    // giving a dot of 0. Scaling the normal like a point would give (4, -1) and a dot of 15.
    Vec3 n{nm[0] * 1 + nm[3] * -1, nm[1] * 1 + nm[4] * -1, nm[2] * 1 + nm[5] * -1};  // its normal (1, -1, 0)
    EXPECT_NEAR(Vec3::dot(tangent, n), 0, 1e-4f);
    // Mirroring one axis turns the determinant negative, which is how a flipped triangle winding
    // can be recognised.
    EXPECT_LT(Mat4::scale({-1, 1, 1}).det3(), 0);
}

}  // namespace
}  // namespace kd::test
