#include "tests/platform/physics/PhysicsFixture.h"

namespace kd::test {
namespace {

class PhysicsContactTest : public PhysicsFixture {
protected:
    GameObject* trigger(const std::string& name, Vec3 pos, Vec3 size, Quat rot = {}, const std::string& tag = "cp") {
        GameObject* g = object(name, pos, nullptr, rot);
        g->setTag(tag);
        addBox(g, size, true);
        listen(g);
        return finish(g);
    }
};

TEST_F(PhysicsContactTest, TriggerHearsEnterAndExitOncePerPassWithTheOtherObject) {
    trigger("Gate", {5, 0, 0}, {1, 4, 4});
    GameObject* b = object("Car", {0, 0, 0});
    b->setTag("Player");
    Rigidbody* rb = addBody(b, 1);
    rb->useGravity = false;
    rb->canSleep = false;
    rb->setVelocity({10, 0, 0});
    b->addComponent<SphereCollider>()->radius = 0.5f;
    listen(b);
    finish(b);
    steps(50);  // 10 m: in and out again
    EXPECT_EQ(log_, (std::vector<std::string>{"Gate:enter:Car:Player", "Car:enter:Gate:cp", "Gate:exit:Car:Player",
                                              "Car:exit:Gate:cp"}));
    EXPECT_EQ(world().touchingPairCount(), 0u);
}

TEST_F(PhysicsContactTest, RotatedPlankTriggersOnItsShapeNotItsBounds) {
    struct Case {
        const char* name;
        Vec3 start, velocity;
        bool crosses;
    };
    // A 10 m plank turned 45 degrees about y through the origin, 0.2 m thick: it lies along the
    // line x = z and its bounds cover |x|, |z| < 3.61. The last lane runs beside it, 1.5 m off
    // the line, through the middle of those bounds.
    const Case cases[] = {
        {"across the middle", {3.4f, 0, 0}, {-10, 0, 0}, true},
        {"across near an end", {3.4f, 0, 2.5f}, {-10, 0, 0}, true},
        {"alongside", {-3.18f, 0, -5.30f}, {7.07f, 0, 7.07f}, false},
    };
    for (const Case& c : cases) {
        log_.clear();
        GameObject* plank = trigger("Plank", {0, 0, 0}, {0.2f, 1, 10}, Quat::euler(0, 45, 0));
        GameObject* b = ball("Ball", c.start, 0.1f, c.velocity);
        steps(40);  // 8 m
        EXPECT_EQ(count("Plank:enter:Ball:Untagged"), c.crosses ? 1 : 0) << c.name;
        EXPECT_EQ(count("Plank:exit:Ball:Untagged"), c.crosses ? 1 : 0) << c.name;
        engine().destroy(b);
        engine().destroy(plank);
        steps(1);
    }
}

TEST_F(PhysicsContactTest, EachColliderOfABodyIsItsOwnPair) {
    trigger("Zone", {0, 0, 0}, {10, 10, 10});
    GameObject* car = object("Car", {0, 0, 0});
    Rigidbody* rb = addBody(car, 1);
    rb->useGravity = false;
    GameObject* a = object("Front", {0, 0, 1}, car);
    addBox(a, {1, 1, 1});
    GameObject* b = object("Back", {0, 0, -1}, car);
    addBox(b, {1, 1, 1});
    finish(a);
    finish(b);
    finish(car);
    steps(3);
    EXPECT_EQ(count("Zone:enter:Front:Untagged"), 1);
    EXPECT_EQ(count("Zone:enter:Back:Untagged"), 1);
    EXPECT_EQ(world().touchingPairCount(), 2u);
}

TEST_F(PhysicsContactTest, LeavingByDeactivationOrDestructionIsAnExit) {
    enum Way { Deactivate, Destroy, DisableCollider };
    for (Way way : {Deactivate, Destroy, DisableCollider}) {
        log_.clear();
        GameObject* zone = trigger("Zone", {0, 0, 0}, {4, 4, 4});
        GameObject* b = ball("Ball", {0, 0, 0}, 0.5f, {});
        steps(3);
        ASSERT_EQ(count("Zone:enter:Ball:Untagged"), 1) << way;
        switch (way) {
            case Deactivate: b->setActive(false); break;
            case Destroy: engine().destroy(b); break;
            case DisableCollider: b->getComponent<SphereCollider>()->setEnabled(false); break;
        }
        steps(5);
        EXPECT_EQ(count("Zone:exit:Ball:Untagged"), 1) << way;
        EXPECT_EQ(count("Zone:enter:Ball:Untagged"), 1) << way;
        EXPECT_EQ(world().touchingPairCount(), 0u) << way;
        engine().destroy(zone);
        if (way != Destroy) engine().destroy(b);
        steps(1);
    }
}

TEST_F(PhysicsContactTest, CollisionEnterOncePerPairWithTheOthersTag) {
    ground("engel");
    GameObject* g = engine().scene().find("Ground");
    listen(g);
    GameObject* b = object("Box", {0, 2.5f, 0});
    addBody(b, 10);
    addBox(b, {1, 1, 1});
    ContactLog* heard = listen(b);
    finish(b);
    steps(150);  // falls, lands, rests
    EXPECT_EQ(count("Box:hit:Ground:engel"), 1);
    EXPECT_EQ(count("Ground:hit:Box:Untagged"), 1);
    // Fell 2 m: about 6.3 m/s at impact, straight down; the ground pushes up.
    EXPECT_NEAR(heard->lastHit.relativeVelocity.y, -6.3f, 0.4f);
    EXPECT_NEAR(heard->lastHit.normal.y, 1, 1e-3f);
    EXPECT_NEAR(heard->lastHit.point.y, 0, 0.05f);
}

TEST_F(PhysicsContactTest, LayersThatDoNotCollidePassThrough) {
    constexpr int kGhost = 12;
    PhysicsWorld::setLayersCollide(kGhost, PhysicsLayer::World, false);
    EXPECT_FALSE(PhysicsWorld::layersCollide(PhysicsLayer::World, kGhost));
    ground();
    GameObject* solid = box("Solid", {0, 1, 0}, {1, 1, 1}, 1);
    GameObject* ghost = object("Ghost", {3, 1, 0});
    ghost->setLayer(kGhost);
    addBody(ghost, 1);
    addBox(ghost, {1, 1, 1});
    finish(ghost);
    steps(60);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    // Changed back while running: existing objects collide again.
    PhysicsWorld::resetLayerCollisions();
    ghost->getComponent<Rigidbody>()->setPose({3, 1, 0}, {});
    ghost->getComponent<Rigidbody>()->setVelocity({});
    steps(60);
    EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace kd::test
