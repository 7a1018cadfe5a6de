#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/VehicleBuilder.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace kd::test {
namespace {

class PhysicsWorldTest : public PhysicsFixture {};

TEST_F(PhysicsWorldTest, BoxFallsSettlesAndStaysStill) {
    ground();
    GameObject* b = box("Box", {0, 3, 0}, {1, 1, 1}, 1200);
    auto* rb = b->getComponent<Rigidbody>();
    steps(150);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    // No jitter once at rest: the height barely changes over another second.
    float lo = 1e9f, hi = -1e9f;
    // `lo` and `hi` start at opposite extremes, so the first sample sets both. Their spread shows
    // a box that trembles around the right height, which the single check above would let through.
    for (int i = 0; i < 50; ++i) {
        steps(1);
        lo = std::min(lo, b->transform().position().y);
        hi = std::max(hi, b->transform().position().y);
    }
    EXPECT_LT(hi - lo, 1e-3f);
    EXPECT_LT(rb->velocity().length(), 0.02f);
    EXPECT_LT(Quat::angle(b->transform().rotation(), Quat::identity()), 0.5f);
    // The transform holds the exact simulated pose.
    EXPECT_EQ(b->transform().position(), rb->currentPose().position);
}

// The world keeps room for a few hundred touching pairs up front; more than that still collide
// (Bullet makes the rest one by one): 600 boxes in a grid, each resting on the ground and
// touching its neighbours, all stand on the ground after falling onto it.
TEST_F(PhysicsWorldTest, MorePairsThanThePoolsHoldStillCollide) {
    ground();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 600; ++i)
        boxes.push_back(box("B" + std::to_string(i), {(i % 25) * 1.02f - 12.5f, 0.6f, (i / 25) * 1.02f - 12.5f},
                            {1, 1, 1}, 10));
    steps(100);
    int resting = 0;
    for (GameObject* b : boxes)
        if (std::fabs(b->transform().position().y - 0.5f) < 0.05f) ++resting;
    EXPECT_EQ(resting, 600);
}

TEST_F(PhysicsWorldTest, InterpolatesBetweenTheLastTwoStepsAndSetPoseResetsIt) {
    GameObject* b = box("Box", {0, 10, 0}, {1, 1, 1}, 1);
    auto* rb = b->getComponent<Rigidbody>();
    steps(10);
    const Pose prev = rb->previousPose(), cur = rb->currentPose();
    // If the two poses were equal, the interpolation checks below would pass whatever the blend
    // did.
    ASSERT_LT(cur.position.y, prev.position.y);  // falling
    EXPECT_EQ(rb->interpolatedPose(0).position, prev.position);
    EXPECT_EQ(rb->interpolatedPose(1).position, cur.position);
    EXPECT_NEAR(rb->interpolatedPose(0.5f).position.y, (prev.position.y + cur.position.y) / 2, 1e-5f);

    rb->setPose({5, 20, 0}, Quat::euler(0, 90, 0));
    // Both poses must be replaced. With the old previous pose at x = 0 kept, a blend of 0.3 would
    // give x = 1.5 instead of 5.
    EXPECT_EQ(rb->previousPose(), rb->currentPose());
    EXPECT_NEAR(rb->interpolatedPose(0.3f).position.x, 5, 1e-6f);
    steps(1);
    EXPECT_NEAR(b->transform().position().x, 5, 1e-4f);
    // The box fell for 0.2 s before the jump, so even with its speed of about 2 m/s kept, one step
    // lowers it by only some 4 cm.
    EXPECT_GT(b->transform().position().y, 19.9f);

    // The engine's part of a step accumulated: half of one after 0.03 s.
    engine().frame(0.03);
    // The earlier frames were whole steps and left nothing over, so 0.03 s is one step of 0.02 s
    // plus 0.01 s, which is 0.5 of the next. The world must report the same fraction as the
    // engine.
    EXPECT_NEAR(engine().fixedStepAlpha(), 0.5, 1e-6);
    EXPECT_NEAR(world().interpolationAlpha(), 0.5, 1e-6);
}

TEST_F(PhysicsWorldTest, ListenersRunAroundEverySubstep) {
    std::vector<std::string> calls;
    // Makes a callback that records its tag and its time step in milliseconds. This local `listen`
    // hides the fixture's method of the same name.
    auto listen = [&](const char* tag) {
        // Adding 0.5 before the cast rounds to the nearest millisecond; plain truncation could
        // turn 4.9999 into 4.
        return [&calls, tag](float dt) { calls.push_back(std::string(tag) + std::to_string(static_cast<int>(dt * 1000 + 0.5f))); };
    };
    struct Case {
        int substeps;
        std::vector<std::string> expected;
    };
    // A 20 ms step split in four gives 5 ms each, with the pre and post calls alternating, not
    // grouped.
    const Case cases[] = {{1, {"pre20", "post20"}}, {4, {"pre5", "post5", "pre5", "post5", "pre5", "post5", "pre5", "post5"}}};
    for (const Case& c : cases) {
        calls.clear();
        world().setSubsteps(c.substeps);
        int id = world().addStepListener(listen("pre"), listen("post"));
        steps(1);
        EXPECT_EQ(calls, c.expected) << c.substeps;
        // One id stands for both callbacks; the silent step that follows shows that both are gone.
        world().removeStepListener(id);
        calls.clear();
        steps(1);
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(PhysicsWorldTest, SubstepsGiveTheSameRestingPose) {
    ground();
    // Set before the box is made, so its whole fall and landing run in 5 ms substeps.
    world().setSubsteps(4);
    GameObject* b = box("Box", {0, 2, 0}, {1, 1, 1}, 10);
    steps(100);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
}

// One run of a small scene: tumbling boxes on a slope, a trigger, a kinematic pusher.
uint64_t runOnce(std::vector<std::string>& events) {
    Engine engine;
    engine.registerScene("run", [] { return Result<ObjectTree>(ObjectTree{}); });
    EXPECT_TRUE(engine.loadNow("run"));
    auto make = [&](const std::string& name, Vec3 pos, Quat rot, Vec3 size, float mass, bool trigger) {
        GameObject* g = engine.scene().createObject(name);
        g->setActive(false);
        g->transform().setPosition(pos);
        g->transform().setRotation(rot);
        if (mass > 0) g->addComponent<Rigidbody>()->mass = mass;
        auto* c = g->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        auto* l = g->addComponent<ContactLog>();
        l->log = &events;
        g->setActive(true);
        return g;
    };
    make("Ground", {0, -0.5f, 0}, Quat::euler(8, 0, 3), {60, 1, 60}, 0, false);
    make("Zone", {0, 0.5f, -3}, {}, {6, 1, 2}, 0, true);
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 8; ++i) {
        std::string name = "B";
        name += std::to_string(i);
        boxes.push_back(make(name, {(i % 3) * 0.7f - 0.7f, 1.0f + i * 1.1f, (i % 2) * 0.4f},
                             Quat::euler(i * 11.0f, i * 23.0f, 0), {0.8f, 0.6f, 1.0f}, 1 + i * 0.5f, false));
    }
    for (int i = 0; i < 300; ++i) engine.frame(0.02);
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, std::size_t n) {
        auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    };
    for (GameObject* b : boxes) {
        Vec3 p = b->transform().position();
        Quat q = b->transform().rotation();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
    }
    for (const std::string& e : events) mix(e.data(), e.size());
    return h;
}

TEST_F(PhysicsWorldTest, TwoFreshRunsAreBitIdentical) {
    std::vector<std::string> first, second;
    const uint64_t a = runOnce(first);
    const uint64_t b = runOnce(second);
    EXPECT_FALSE(first.empty());  // the run did produce contacts to compare
    // Compared before the hash because a failure here prints the entries that differ, while the
    // hash only tells that something did.
    EXPECT_EQ(first, second);
    EXPECT_EQ(a, b);
}

TEST_F(PhysicsWorldTest, SceneLoadStartsAFreshWorld) {
    engine().registerScene("two", [] {
        ObjectTree t;
        GameObject* g = t.create("Faller");
        g->transform().setPosition({0, 5, 0});
        g->addComponent<Rigidbody>()->mass = 1;
        g->addComponent<BoxCollider>();
        return Result<ObjectTree>(std::move(t));
    });
    for (int i = 0; i < 3; ++i) box("Old" + std::to_string(i), {10.0f + i * 2, 0.5f, 0}, {1, 1, 1}, 1);
    ground();
    steps(5);
    // The three boxes; the ground has a collider but no Rigidbody and is not counted.
    ASSERT_EQ(world().bodyCount(), 3u);
    ASSERT_TRUE(world().rayCast({10, 5, 0}, {10, -5, 0}).hit);

    ASSERT_TRUE(engine().loadNow("two"));
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_EQ(world().colliderCount(), 1u);
    // Loading runs no step, so a count above zero would mean the old world was carried over.
    EXPECT_EQ(world().stepCount(), 0u);
    EXPECT_FALSE(world().rayCast({10, 5, 0}, {10, -5, 0}).hit);
    // The new scene simulates: with the old ground gone, its body falls freely.
    GameObject* f = engine().scene().find("Faller");
    ASSERT_NE(f, nullptr);
    steps(50);
    EXPECT_LT(f->transform().position().y, 0.0f);
}

TEST_F(PhysicsWorldTest, ReplacedStepperLeavesTheWorldAndLaterLoadsSafe) {
    GameObject* b = box("Box", {0, 5, 0}, {1, 1, 1}, 1);
    int replaced = 0;
    // Takes the place of the stepper that drove the world, which the world does not survive. The
    // box was not stepped before this, so its height below is still exactly 5.
    engine().setPhysicsStepper([&replaced](float) { ++replaced; });
    steps(3);
    EXPECT_EQ(replaced, 3);
    EXPECT_EQ(b->transform().position().y, 5);  // the world is gone with its stepper
    EXPECT_FALSE(b->getComponent<Rigidbody>()->inSimulation());
    // A load after that must not reach the old world; the next collider makes a new one.
    ASSERT_TRUE(engine().loadNow("empty"));
    GameObject* c = box("Next", {0, 5, 0}, {1, 1, 1}, 1);
    // The box can fall only if the new world has taken over stepping from the counting lambda.
    steps(10);
    EXPECT_LT(c->transform().position().y, 5);
}

// The car keeps its world by pointer: a world gone with a replaced stepper must not be reached
// when the car is switched off or destroyed, and a car of the next scene drives in a new world.
TEST_F(PhysicsWorldTest, ReplacedStepperLeavesACarSafe) {
    ground();
    GameObject* car = buildSaloon(engine().scene(), {.position = {0, saloonRestHeight() + 0.02f, 0}});
    // Lets the car run in the first world before that world is taken away.
    steps(5);
    engine().setPhysicsStepper([](float) {});
    EXPECT_FALSE(car->getComponent<Rigidbody>()->inSimulation());
    // Reset, off, on and destroy each make the car's components act after their world has gone,
    // and each must do so without following the old pointer.
    car->getComponent<VehicleController>()->resetVehicle();
    car->setActive(false);
    car->setActive(true);
    engine().destroy(car);
    steps(1);
    ASSERT_TRUE(engine().loadNow("empty"));
    ground();
    GameObject* next = buildSaloon(engine().scene(), {.position = {0, saloonRestHeight() + 0.5f, 0}});
    steps(100);
    EXPECT_NEAR(next->transform().position().y, saloonRestHeight(), 0.02f);
    // Height alone does not show that the wheels work; a grounded wheel has found the ground of
    // the new world.
    EXPECT_TRUE(next->getComponent<VehicleController>()->wheel(0)->grounded);
}

}  // namespace
}  // namespace kd::test
