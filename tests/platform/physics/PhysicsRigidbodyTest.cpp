#include "tests/platform/physics/PhysicsFixture.h"

namespace kd::test {
namespace {

class PhysicsRigidbodyTest : public PhysicsFixture {};

TEST_F(PhysicsRigidbodyTest, KinematicMovedByCodePushesADynamicBody) {
    ground();
    GameObject* pusher = box("Pusher", {-3, 0.5f, 0}, {1, 1, 1}, 0, true);
    GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
    steps(20);
    for (int i = 0; i < 100; ++i) {
        pusher->transform().setPosition(pusher->transform().position() + Vec3{0.03f, 0, 0});
        steps(1);
        // Nothing moves a kinematic body but its code.
        ASSERT_NEAR(pusher->transform().position().y, 0.5f, 1e-6f);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 0.95f);  // ahead of the pusher's front face
    EXPECT_EQ(pusher->getComponent<Rigidbody>()->currentPose().position, pusher->transform().position());
}

TEST_F(PhysicsRigidbodyTest, MovingADynamicBodysTransformTeleportsIt) {
    GameObject* b = box("Box", {0, 10, 0}, {1, 1, 1}, 1);
    steps(10);
    b->transform().setPosition({30, 50, 0});
    steps(1);
    EXPECT_NEAR(b->transform().position().x, 30, 1e-4f);
    EXPECT_GT(b->transform().position().y, 49);
    auto* rb = b->getComponent<Rigidbody>();
    EXPECT_EQ(rb->previousPose().position.x, 30);  // no interpolation across the jump
}

TEST_F(PhysicsRigidbodyTest, ForcesAndTorquesActForOneStep) {
    struct Case {
        const char* name;
        Vec3 force, torque, at;
        bool atPosition;
        Vec3 velocity, spin;  // expected after one second of applying it every step
    };
    // A 2 kg unit cube without gravity: inertia about every axis = 2/6 kg·m².
    const Case cases[] = {
        {"force", {4, 0, 0}, {}, {}, false, {2, 0, 0}, {}},
        {"torque", {}, {0, 1, 0}, {}, false, {}, {0, 3, 0}},
        {"offset force", {0, 0, 1}, {}, {1, 0, 0}, true, {0, 0, 0.5f}, {0, -3, 0}},
    };
    for (const Case& c : cases) {
        GameObject* b = box(c.name, {0, 0, 0}, {1, 1, 1}, 2);
        auto* rb = b->getComponent<Rigidbody>();
        rb->useGravity = false;
        rb->angularDrag = 0;
        rb->canSleep = false;
        for (int i = 0; i < 50; ++i) {
            const Vec3 com = rb->worldCenterOfMass();
            if (c.atPosition) rb->addForceAtPosition(c.force, com + c.at);
            else {
                rb->addForce(c.force);
                rb->addTorque(c.torque);
            }
            steps(1);
        }
        EXPECT_NEAR((rb->velocity() - c.velocity).length(), 0, 0.02f) << c.name;
        // The offset force's torque follows the body as it turns; compare the spin loosely.
        EXPECT_NEAR((rb->angularVelocity() - c.spin).length(), 0, 0.05f) << c.name;
        engine().destroy(b);
        steps(1);
    }
}

TEST_F(PhysicsRigidbodyTest, FieldChangesArePickedUpBeforeTheNextStep) {
    GameObject* b = box("Box", {0, 10, 0}, {1, 1, 1}, 1);
    auto* rb = b->getComponent<Rigidbody>();
    rb->useGravity = false;
    steps(10);
    EXPECT_EQ(b->transform().position().y, 10);
    rb->useGravity = true;
    steps(10);
    const float y = b->transform().position().y;
    EXPECT_LT(y, 9.9f);
    rb->isKinematic = true;
    steps(10);
    EXPECT_EQ(b->transform().position().y, y);
}

TEST_F(PhysicsRigidbodyTest, ContinuousCollisionStopsAFastBallAtAThinWall) {
    struct Case {
        float motionThreshold;
        bool stops;
    };
    // 100 m/s is 2 m a step; the wall is 0.2 m thick. Without the guard the ball passes.
    const Case cases[] = {{0.1f, true}, {0, false}};
    for (const Case& c : cases) {
        GameObject* wall = box("Wall", {10, 0, 0}, {0.2f, 10, 10}, 0);
        GameObject* b = object("Ball", {0.5f, 0, 0});
        Rigidbody* rb = addBody(b, 1);
        rb->useGravity = false;
        rb->ccdMotionThreshold = c.motionThreshold;
        rb->ccdSweptSphereRadius = 0.09f;
        rb->setVelocity({100, 0, 0});
        b->addComponent<SphereCollider>()->radius = 0.1f;
        finish(b);
        steps(20);
        EXPECT_EQ(b->transform().position().x < 10, c.stops) << c.motionThreshold << " at " << b->transform().position().x;
        engine().destroy(b);
        engine().destroy(wall);
        steps(1);
    }
}

TEST_F(PhysicsRigidbodyTest, CollidersOnChildrenFormOneBody) {
    ground();
    GameObject* car = object("Car", {0, 3, 0});
    Rigidbody* rb = addBody(car, 100);
    rb->centerOfMass = {0, -0.2f, 0};
    GameObject* front = object("Front", {0, 3, 1}, car);
    addBox(front, {1, 0.5f, 1});
    GameObject* back = object("Back", {0, 3, -1}, car);
    addBox(back, {1, 0.5f, 1});
    finish(front);
    finish(back);
    finish(car);
    auto* fc = front->getComponent<BoxCollider>();
    auto* bc = back->getComponent<BoxCollider>();
    EXPECT_EQ(fc->attachedRigidbody(), rb);
    EXPECT_EQ(bc->attachedRigidbody(), rb);
    EXPECT_NE(fc->colliderId(), bc->colliderId());
    EXPECT_EQ(world().bodyCount(), 1u);
    steps(150);
    // Rests level on both halves: 0.25 m above the ground.
    EXPECT_NEAR(car->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(front->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(back->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 0.05f, 0.02f);

    // Without the body, the colliders stay where they are as static ground.
    rb->setEnabled(false);
    EXPECT_EQ(fc->attachedRigidbody(), nullptr);
    EXPECT_TRUE(fc->inSimulation());
    EXPECT_TRUE(world().rayCast({0, 5, 1}, {0, -5, 1}).hit);
}

// A part on a child of a body moved by code (a solid part, or a trigger riding on the car) is
// where its object now is, on a moving (kinematic) body as on a free one.
TEST_F(PhysicsRigidbodyTest, ChildCollidersMovedByCodeFollowTheirObjects) {
    for (bool kinematic : {true, false})
        for (bool trigger : {false, true}) {
            const std::string what = std::string(kinematic ? "kinematic" : "dynamic") + (trigger ? " trigger" : " solid");
            log_.clear();
            GameObject* car = object("Car", {0, 0, 0});
            addBody(car, 100, kinematic)->useGravity = false;
            addBox(car, {1, 1, 1});
            GameObject* arm = object("Arm", {3, 0, 0}, car);
            addBox(arm, {1, 1, 1}, trigger);
            finish(arm);
            finish(car);
            GameObject* post = object("Post", {0, 0, 3});  // where the arm goes
            addBody(post, 1, true);
            addBox(post, {0.2f, 0.2f, 0.2f});
            listen(post);
            finish(post);
            steps(2);
            if (!trigger) {
                EXPECT_TRUE(world().rayCast({3, 5, 0}, {3, -5, 0}).hit) << what;
            }
            EXPECT_EQ(count("Post:enter:Arm:Untagged"), 0) << what;
            arm->transform().setLocalPosition({0, 0, 3});
            steps(2);
            if (!trigger) {
                EXPECT_TRUE(world().rayCast({0, 5, 3.3f}, {0, -5, 3.3f}).hit) << what;
                EXPECT_FALSE(world().rayCast({3, 5, 0}, {3, -5, 0}).hit) << what;
            } else {
                EXPECT_EQ(count("Post:enter:Arm:Untagged"), 1) << what;
            }
            engine().destroy(car);
            engine().destroy(post);
            steps(1);
        }
}

}  // namespace
}  // namespace kd::test
