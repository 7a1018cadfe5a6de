// Poses: the Euler convention (Y up, +Z forward, +X right, left-handed; roll Z, then pitch X,
// then yaw Y), local and world poses through parents, look-at, turning and re-parenting.

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/core/Math.h"
#include "platform/scene/Transform.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TestProbe.h"

namespace kd::test {
namespace {

void expectNear(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

/// Two rotations turn the axes the same way (a tighter check than Quat::angle, whose float acos
/// cannot resolve less than about 0.05 degrees).
::testing::AssertionResult sameRotation(Quat a, Quat b, float tol = 1e-4f) {
    for (Vec3 axis : {Vec3::forward(), Vec3::up(), Vec3::right()}) {
        Vec3 d = a * axis - b * axis;
        if (d.length() > tol)
            return ::testing::AssertionFailure() << "axes differ by " << d.length();
    }
    return ::testing::AssertionSuccess();
}

constexpr float kH = 0.70710678f;  // sin 45
constexpr float kC30 = 0.8660254f;

TEST(EulerTest, ConventionTable) {
    struct Row {
        const char* what;
        Vec3 euler;
        Vec3 forward, right, up;
    };
    const Row rows[] = {
        {"identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"heading 90 faces +X", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"heading -90 faces -X", {0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"heading 180 faces -Z", {0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {"heading 45", {0, 45, 0}, {kH, 0, kH}, {kH, 0, -kH}, {0, 1, 0}},
        {"pitch +90 noses down", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {"pitch -30 noses up", {-30, 0, 0}, {0, 0.5f, kC30}, {1, 0, 0}, {0, kC30, -0.5f}},
        {"roll +90 turns right to up", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        // Order rows: each would come out differently if the axes were applied in another order.
        {"pitch before yaw", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        {"pitch 30 then heading 90", {30, 90, 0}, {kC30, -0.5f, 0}, {0, 0, -1}, {0.5f, kC30, 0}},
        {"roll before yaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"roll before pitch", {90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Quat q = Quat::euler(r.euler);
        expectNear(q * Vec3::forward(), r.forward);
        expectNear(q * Vec3::right(), r.right);
        expectNear(q * Vec3::up(), r.up);
    }
}

TEST(EulerTest, EulerAnglesRoundTrip) {
    // Any angles give back a rotation equal to theirs; inside the canonical ranges the very
    // same numbers come back.
    for (float x = -180; x <= 180; x += 22.5f)
        for (float y = -360; y <= 360; y += 45)
            for (float z = -180; z <= 180; z += 30) {
                Quat q = Quat::euler(x, y, z);
                Vec3 e = q.eulerAngles();
                for (float v : {e.x, e.y, e.z}) {
                    EXPECT_GE(v, 0.0f);
                    EXPECT_LT(v, 360.0f);
                }
                EXPECT_TRUE(sameRotation(Quat::euler(e), q)) << x << " " << y << " " << z;
            }
    struct Row {
        Vec3 in;
    };
    const Row exact[] = {{{10, 20, 30}}, {{350, 200, 5}}, {{45, 359, 180}}, {{0, 90, 0}}, {{80, 0, 270}}};
    for (const Row& r : exact) {
        Vec3 e = Quat::euler(r.in).eulerAngles();
        EXPECT_NEAR(e.x, r.in.x, 1e-2f);
        EXPECT_NEAR(e.y, r.in.y, 1e-2f);
        EXPECT_NEAR(e.z, r.in.z, 1e-2f);
    }
    // Straight down: roll and yaw cannot be told apart; the rotation still survives.
    Quat down = Quat::euler(90, 30, 40);
    EXPECT_TRUE(sameRotation(Quat::euler(down.eulerAngles()), down, 1e-3f));
    Quat up = Quat::euler(-90, 30, 40);
    EXPECT_TRUE(sameRotation(Quat::euler(up.eulerAngles()), up, 1e-3f));
}

TEST(EulerTest, LookRotation) {
    struct Row {
        const char* what;
        Vec3 dir;
        Vec3 wantEuler;
    };
    const Row rows[] = {
        {"ahead", {0, 0, 5}, {0, 0, 0}},
        {"to the right", {3, 0, 0}, {0, 90, 0}},
        {"behind", {0, 0, -1}, {0, 180, 0}},
        {"up and ahead", {0, 5, 5}, {315, 0, 0}},
        {"down and left", {-1, -1, 0}, {45, 270, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Quat q = Quat::lookRotation(r.dir);
        expectNear(q * Vec3::forward(), r.dir.normalized());
        EXPECT_GT((q * Vec3::up()).y, 0) << "up stays up";
        EXPECT_TRUE(sameRotation(q, Quat::euler(r.wantEuler)));
    }
    // Straight up or down: some upright-enough answer, never NaN.
    for (Vec3 d : {Vec3{0, 1, 0}, Vec3{0, -2, 0}}) {
        Quat q = Quat::lookRotation(d);
        expectNear(q * Vec3::forward(), d.normalized());
        EXPECT_FALSE(std::isnan(q.w));
    }
}

class TransformTest : public EngineFixture {
protected:
    void SetUp() override {
        loadScene("s", R"({"objects": [
            {"name": "Parent", "position": [10, 0, 0], "euler": [0, 90, 0], "scale": [2, 2, 2], "children": [
                {"name": "Child", "position": [0, 0, 1]}]},
            {"name": "Free", "position": [0, 0, 5], "euler": [0, 0, 0]},
            {"name": "Off", "active": false}]})");
        parent = at("Parent");
        child = at("Parent/Child");
        free = at("Free");
    }
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* free = nullptr;
};

TEST_F(TransformTest, WorldPoseThroughParents) {
    // Local (0,0,1) under a parent turned to +X and scaled 2: two metres along +X.
    expectNear(child->transform().position(), {12, 0, 0});
    expectNear(child->transform().forward(), {1, 0, 0});
    expectNear(child->transform().lossyScale(), {2, 2, 2});
    child->transform().setPosition({10, 0, -4});
    expectNear(child->transform().localPosition(), {2, 0, 0});
    child->transform().setEulerAngles({0, 0, 0});
    expectNear(child->transform().localEulerAngles(), {0, 270, 0});
    expectNear(child->transform().forward(), {0, 0, 1});
    Vec3 p{3, -1, 7};
    expectNear(child->transform().inverseTransformPoint(child->transform().transformPoint(p)), p);
    expectNear(parent->transform().transformDirection({0, 0, 1}), {1, 0, 0});
    expectNear(parent->transform().inverseTransformDirection({1, 0, 0}), {0, 0, 1});
}

TEST_F(TransformTest, ReparentKeepingOrResettingTheWorldPose) {
    Vec3 before = free->transform().position();
    Quat rotBefore = free->transform().rotation();
    free->transform().setParent(parent, true);
    EXPECT_EQ(free->transform().parent(), parent);
    expectNear(free->transform().position(), before);
    EXPECT_TRUE(sameRotation(free->transform().rotation(), rotBefore));
    expectNear(free->transform().lossyScale(), {1, 1, 1});
    expectNear(free->transform().localScale(), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(scene().roots().size(), 2u);

    // Back to a root, keeping the world pose again.
    free->transform().setParent(nullptr, true);
    expectNear(free->transform().position(), before);
    expectNear(free->transform().localScale(), {1, 1, 1});
    EXPECT_EQ(scene().roots().size(), 3u);

    // Without keeping: the local pose stays and the world pose follows the new parent.
    free->transform().setParent(parent, false);
    expectNear(free->transform().localPosition(), {0, 0, 5});
    expectNear(free->transform().position(), {20, 0, 0});
    expectNear(free->transform().forward(), {1, 0, 0});
    EXPECT_EQ(scene().findPath("Parent/Free"), free);
    EXPECT_EQ(free->transform().siblingIndex(), 1);
    free->transform().setSiblingIndex(0);
    EXPECT_EQ(parent->transform().child(0), free);
    EXPECT_TRUE(free->transform().isChildOf(*parent));
    EXPECT_EQ(&free->transform().root(), parent);
}

TEST_F(TransformTest, ReparentUnderAnInactiveParentFollowsItsActivation) {
    free->addComponent<TestProbe>();
    step(1);
    events().clear();
    free->transform().setParent(at("Off"));
    EXPECT_FALSE(free->activeInHierarchy());
    EXPECT_TRUE(free->activeSelf());
    EXPECT_EQ(events(), (std::vector<std::string>{"Free:disable"}));
    step(1);
    EXPECT_FALSE(logged("Free:update"));
    free->transform().setParent(nullptr);
    EXPECT_TRUE(free->activeInHierarchy());
    EXPECT_TRUE(logged("Free:enable"));
}

TEST_F(TransformTest, TurningAndLooking) {
    Transform& t = free->transform();
    t.rotate(Vec3::up(), 90);
    expectNear(t.forward(), {1, 0, 0});
    // About its own right axis, which now points to -Z: the nose goes down.
    t.rotate(Vec3::right(), 90);
    expectNear(t.forward(), {0, -1, 0});
    // The same turn about the world's X axis: different.
    t.setEulerAngles({0, 90, 0});
    t.rotate(Vec3::right(), 90, true);
    expectNear(t.forward(), {1, 0, 0});
    expectNear(t.up(), {0, 0, 1});

    t.setEulerAngles({0, 0, 0});
    t.rotate(Vec3{0, 45, 0});
    expectNear(t.eulerAngles(), {0, 45, 0});

    // Around a point: the position moves on the circle and the heading turns with it.
    t.setPosition({0, 0, 5});
    t.setEulerAngles({0, 0, 0});
    t.rotateAround({0, 0, 0}, Vec3::up(), 90);
    expectNear(t.position(), {5, 0, 0});
    expectNear(t.forward(), {1, 0, 0});

    t.setPosition({0, 0, 0});
    t.lookAt({10, 0, 0});
    expectNear(t.forward(), {1, 0, 0});
    expectNear(t.up(), {0, 1, 0});
    EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
    t.lookAt({0, 0, 0});  // at its own position: keeps what it had
    expectNear(t.forward(), {1, 0, 0});
    // A child looking at a world point: world forward points at it whatever the parent's pose.
    child->transform().lookAt({12, 0, 9});
    expectNear(child->transform().forward(), {0, 0, 1});
}

}  // namespace
}  // namespace kd::test
