#include <map>

#include "tests/platform/physics/PhysicsFixture.h"

namespace kd::test {
namespace {

class PhysicsCastTest : public PhysicsFixture {
protected:
    // A car body with a child collider and a child trigger around the origin, a trigger slab in
    // front of it and a wall at x = 10.
    void build(bool wall) {
        car_ = object("Car", {0, 0, 0});
        addBody(car_, 100)->useGravity = false;
        addBox(car_, {2, 1, 4});
        GameObject* bumper = object("Bumper", {1.2f, 0, 0}, car_);
        addBox(bumper, {0.4f, 0.5f, 2});
        GameObject* sensor = object("Sensor", {0, 0, 0}, car_);
        addBox(sensor, {6, 3, 6}, true);
        finish(bumper);
        finish(sensor);
        finish(car_);
        GameObject* slab = object("Slab", {5, 0, 0});
        addBox(slab, {0.2f, 4, 4}, true);
        finish(slab);
        if (wall) {
            GameObject* w = object("Wall", {10.5f, 0, 0});
            w->addComponent<BoxCollider>()->surface = "dirt";
            finish(w);
        }
    }
    GameObject* car_ = nullptr;
};

// Cameras and wheels read heights off large boxes: a ray straight down must land on the top face
// to well under a millimetre wherever it starts, not centimetres off at random.
TEST_F(PhysicsCastTest, RaysOntoALargeBoxAreExact) {
    ground();
    for (float x : {-49.3f, -17.7f, -0.01f, 3.3f, 12.5f, 31.9f, 48.8f})
        for (float z : {-44.1f, -5.5f, 0.7f, 27.2f, 49.9f}) {
            const RaycastHit hit = world().rayCast({x, 1.7f, z}, {x, -1.3f, z});
            ASSERT_TRUE(hit.hit) << x << " " << z;
            EXPECT_NEAR(hit.point.y, 0, 1e-4f) << x << " " << z;
            EXPECT_NEAR(hit.distance, 1.7f, 1e-4f) << x << " " << z;
        }
}

TEST_F(PhysicsCastTest, CastsSkipTheIgnoredRootAndTriggers) {
    build(true);
    const RaycastHit ray = world().rayCast({0, 0, 0}, {20, 0, 0}, LayerMask::kAll, car_);
    ASSERT_TRUE(ray.hit);
    ASSERT_NE(ray.object, nullptr);
    EXPECT_EQ(ray.object->name(), "Wall");
    EXPECT_NEAR(ray.distance, 10, 1e-3f);
    EXPECT_NEAR(ray.point.x, 10, 1e-3f);
    EXPECT_NEAR(ray.normal.x, -1, 1e-4f);
    ASSERT_NE(ray.surface, nullptr);
    EXPECT_EQ(*ray.surface, "dirt");
    EXPECT_EQ(ray.surfaceId, PhysicsWorld::surfaceId("dirt"));
    EXPECT_EQ(ray.rigidbody, nullptr);

    // The centre stops a radius short of the wall.
    EXPECT_NEAR(world().sphereCast({0, 0, 0}, {1, 0, 0}, 0.5f, 20, LayerMask::kAll, car_), 9.5f, 0.02f);

    // Without the ignored root, a ray towards the car finds its bumper, a child collider of
    // its body; the car's own trigger around the start is skipped all the same.
    const RaycastHit own = world().rayCast({3, 0, 0.5f}, {0, 0, 0.5f});
    ASSERT_TRUE(own.hit);
    EXPECT_EQ(own.object->name(), "Bumper");
    EXPECT_NEAR(own.distance, 1.6f, 1e-3f);
    EXPECT_EQ(own.rigidbody, car_->getComponent<Rigidbody>());
    EXPECT_EQ(own.collider, car_->transform().find("Bumper")->getComponent<BoxCollider>());
}

TEST_F(PhysicsCastTest, NothingHitGivesTheEndPointAndTheFullDistance) {
    build(false);
    const RaycastHit ray = world().rayCast({0, 0, 0}, {20, 0, 0}, LayerMask::kAll, car_);
    EXPECT_FALSE(ray.hit);
    EXPECT_EQ(ray.point, (Vec3{20, 0, 0}));
    EXPECT_FLOAT_EQ(ray.distance, 20);
    EXPECT_EQ(ray.object, nullptr);
    EXPECT_FLOAT_EQ(world().sphereCast({0, 0, 0}, {2, 0, 0}, 0.5f, 15, LayerMask::kAll, car_), 15);
    const RaycastHit sweep = world().sphereCastHit({0, 0, 0}, {0, 0, 3}, 0.5f, 15, LayerMask::kAll, car_);
    EXPECT_FALSE(sweep.hit);
    EXPECT_EQ(sweep.point, (Vec3{0, 0, 15}));
    // Degenerate casts report nothing rather than failing.
    EXPECT_FALSE(world().rayCast({1, 1, 1}, {1, 1, 1}).hit);
    EXPECT_FLOAT_EQ(world().sphereCast({0, 0, 0}, {0, 0, 0}, 0.5f, 7), 7);
}

TEST_F(PhysicsCastTest, LayerMasksChooseWhatIsHit) {
    GameObject* near = object("Near", {5, 0, 0});
    near->setLayer(PhysicsLayer::IgnoreCasts);
    addBox(near, {1, 4, 4});
    finish(near);
    GameObject* far = object("Far", {10, 0, 0});
    far->setLayer(PhysicsLayer::CameraBlocker);
    addBox(far, {1, 4, 4});
    finish(far);
    struct Case {
        uint32_t mask;
        const char* hit;  // null: nothing
    };
    const Case cases[] = {
        {LayerMask::kAll, "Near"},
        {LayerMask::allExcept(PhysicsLayer::IgnoreCasts), "Far"},
        {LayerMask::bit(PhysicsLayer::IgnoreCasts), "Near"},
        {LayerMask::bit(PhysicsLayer::World), nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        const RaycastHit r = world().rayCast({0, 0, 0}, {20, 0, 0}, c.mask);
        const float s = world().sphereCast({0, 0, 0}, {1, 0, 0}, 0.25f, 20, c.mask);
        if (!c.hit) {
            EXPECT_FALSE(r.hit) << c.mask;
            EXPECT_FLOAT_EQ(s, 20) << c.mask;
            continue;
        }
        ASSERT_TRUE(r.hit) << c.mask;
        EXPECT_EQ(r.object->name(), c.hit) << c.mask;
        EXPECT_NEAR(s, (std::string(c.hit) == "Near" ? 4.5f : 9.5f) - 0.25f, 0.02f) << c.mask;
    }
}

TEST_F(PhysicsCastTest, RampMeshRisesAlongItsLength) {
    GameObject* ramp = object("Ramp", {0, 0, 0});
    auto* m = ramp->addComponent<MeshCollider>();
    m->primitive = "ramp";
    m->primitiveSize = {4, 2, 10};
    finish(ramp);
    struct Case {
        float z, height;
    };
    const Case cases[] = {{-5, 0}, {0, 1}, {2.5f, 1.5f}, {4.9f, 1.98f}};
    for (const Case& c : cases) {
        const RaycastHit r = world().rayCast({0, 10, c.z}, {0, -10, c.z});
        ASSERT_TRUE(r.hit) << c.z;
        EXPECT_NEAR(r.point.y, c.height, 0.01f) << c.z;
    }
    EXPECT_FALSE(world().rayCast({3, 10, 0}, {3, -10, 0}).hit);  // beside it

    // A box dropped on the slope slides down it and leaves at the low end.
    ground();
    GameObject* b = box("Crate", {0, 3, 3}, {0.5f, 0.5f, 0.5f}, 1);
    b->getComponent<Rigidbody>()->friction = 0;
    steps(200);
    EXPECT_LT(b->transform().position().z, -5.0f);
}

TEST(MeshDataTest, BuildersMakeValidClosedShapes) {
    for (const MeshData& m : {MeshData::box({2, 2, 2}), MeshData::ramp({4, 2, 10})}) {
        EXPECT_TRUE(m.valid());
        EXPECT_FALSE(m.empty());
        // Closed: every edge is shared by exactly two triangles.
        std::map<std::pair<int, int>, int> edges;
        for (std::size_t i = 0; i < m.indices.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                int a = m.indices[i + k], b = m.indices[i + (k + 1) % 3];
                edges[{std::min(a, b), std::max(a, b)}]++;
            }
        for (auto& [e, n] : edges) EXPECT_EQ(n, 2);
    }
    MeshData bad;
    bad.positions = {{0, 0, 0}};
    bad.indices = {0, 0, 1};
    EXPECT_FALSE(bad.valid());
}

}  // namespace
}  // namespace kd::test
