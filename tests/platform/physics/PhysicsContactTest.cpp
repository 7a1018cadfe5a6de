/*
 * Exercises the trigger and collision hooks by building small scenes, stepping them and comparing
 * what the objects heard. Objects are configured while inactive, then switched on, and the
 * listeners attached to them append text entries to the shared log_, which the tests read by count
 * or by order. Many tests also check touchingPairCount, so that a pair that has ended is gone from
 * the world's bookkeeping as well as reported. Loops that reuse object names clear the log first
 * and destroy their objects at the end, because entries are told apart by name alone.
 */
#include "tests/platform/physics/PhysicsFixture.h"

namespace kd::test {
namespace {

class PhysicsContactTest : public PhysicsFixture {
protected:
    // Sets tag, collider and listener before finish switches the object on, so the trigger is
    // complete when it starts. It has no Rigidbody, and its listener logs under the object's name.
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
    // At 10 m/s and 0.02 s a step the car advances 0.2 m per step. The gate spans x = 4.5 to 5.5
    // and the sphere has radius 0.5, so they overlap while the centre is between 4 and 6, about
    // ten steps. One enter in the log therefore shows that staying inside does not repeat it.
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
    // The ball's radius and half the plank's thickness are both 0.1 m, so they touch only when the
    // centre is within 0.2 m of the line x = z. The third lane starts |-3.18 + 5.30| / 1.414 = 1.5
    // m from it and moves parallel to it, so a test of bounds alone would wrongly report an enter.
    for (const Case& c : cases) {
        log_.clear();
        GameObject* plank = trigger("Plank", {0, 0, 0}, {0.2f, 1, 10}, Quat::euler(0, 45, 0));
        GameObject* b = ball("Ball", c.start, 0.1f, c.velocity);
        steps(40);  // 8 m
        EXPECT_EQ(count("Plank:enter:Ball:Untagged"), c.crosses ? 1 : 0) << c.name;
        EXPECT_EQ(count("Plank:exit:Ball:Untagged"), c.crosses ? 1 : 0) << c.name;
        engine().destroy(b);
        engine().destroy(plank);
        // Anything logged during this step is dropped by the clear at the top of the next case.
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
    // The parent is switched on last, when both of its child colliders are already in place.
    finish(car);
    steps(3);
    EXPECT_EQ(count("Zone:enter:Front:Untagged"), 1);
    EXPECT_EQ(count("Zone:enter:Back:Untagged"), 1);
    // The car has no collider of its own, and Front and Back lie 1 m apart, so the two pairs are
    // Zone with Front and Zone with Back.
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
        // The log entry reads the other object's name and tag, so a destroyed ball must still be
        // readable when its exit is delivered.
        EXPECT_EQ(count("Zone:exit:Ball:Untagged"), 1) << way;
        EXPECT_EQ(count("Zone:enter:Ball:Untagged"), 1) << way;
        EXPECT_EQ(world().touchingPairCount(), 0u) << way;
        engine().destroy(zone);
        // In the Destroy case b is already gone and its pointer must not be used again.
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

// A body that stops touching hears a leave for each pair it touched: lifted off, switched off
// or removed while resting on the ground.
TEST_F(PhysicsContactTest, CollisionLeaveOncePerPairWhenTheTouchEnds) {
    enum Way { Lift, DisableCollider, Destroy };
    for (Way way : {Lift, DisableCollider, Destroy}) {
        log_.clear();
        ground("engel");
        listen(engine().scene().find("Ground"));
        // The box's underside starts 0.1 m above the ground, a fall of about 0.14 s, so the 50
        // steps (1 s) leave plenty of time to settle.
        GameObject* b = object("Box", {0, 0.6f, 0});
        Rigidbody* rb = addBody(b, 10);
        addBox(b, {1, 1, 1});
        listen(b);
        finish(b);
        steps(50);  // lands and rests
        ASSERT_EQ(count("Box:hit:Ground:engel"), 1) << way;
        EXPECT_EQ(count("Box:leave:Ground:engel"), 0) << "still resting " << way;
        switch (way) {
            case Lift:
                // Without gravity and with its velocity cleared, the lifted box stays at y = 5 and
                // cannot land again and add a second hit.
                rb->useGravity = false;
                rb->setPose({0, 5, 0}, {});
                rb->setVelocity({});
                break;
            case DisableCollider: b->getComponent<BoxCollider>()->setEnabled(false); break;
            case Destroy: engine().destroy(b); break;
        }
        steps(3);
        EXPECT_EQ(count("Ground:leave:Box:Untagged"), 1) << way;
        // A destroyed box is not required to hear its own leave; only the ground's side is checked
        // then.
        if (way != Destroy) {
            EXPECT_EQ(count("Box:leave:Ground:engel"), 1) << way;
        }
        EXPECT_EQ(count("Box:hit:Ground:engel"), 1) << way;
        EXPECT_EQ(world().touchingPairCount(), 0u) << way;
        // The next pass looks the ground up by name, so the old one has to go first.
        engine().destroy(engine().scene().find("Ground"));
        if (way != Destroy) engine().destroy(b);
        steps(1);
    }
}

TEST_F(PhysicsContactTest, LayersThatDoNotCollidePassThrough) {
    constexpr int kGhost = 12;
    PhysicsWorld::setLayersCollide(kGhost, PhysicsLayer::World, false);
    // Set as (ghost, world) and read as (world, ghost): the rule holds in both orders.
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
    // In 60 steps (1.2 s) free fall covers about 7 m, so a ghost that passes through is far below
    // -2, while Solid rests with its centre half its height above the ground.
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    // Changed back while running: existing objects collide again.
    PhysicsWorld::resetLayerCollisions();
    ghost->getComponent<Rigidbody>()->setPose({3, 1, 0}, {});
    // Clears the roughly 12 m/s gained in the fall, so the ghost drops afresh from 1 m.
    ghost->getComponent<Rigidbody>()->setVelocity({});
    steps(60);
    EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.02f);
}

// A trigger that switches itself off when something enters (a pickup), entered by a body of
// two colliders in one step: each side hears each pair's enter before its exit, and nothing is
// left inside a trigger that is gone.
class SwitchOffOnEnter : public Component {
public:
    // Deactivates the object from inside the hook, while the enter of the body's other collider
    // may still be waiting to be delivered.
    void onTriggerEnter(const TriggerContact&) override { gameObject().setActive(false); }
};

TEST_F(PhysicsContactTest, TriggerSwitchedOffByItsEnterEndsEveryPairInOrder) {
    GameObject* pickup = trigger("Pickup", {0, 0, 0}, {4, 4, 4});
    pickup->addComponent<SwitchOffOnEnter>();
    GameObject* car = object("Car", {0, 0, 0});
    car->setTag("Player");
    addBody(car, 10)->useGravity = false;
    addBox(car, {1, 1, 1});
    listen(car);
    GameObject* part = object("Part", {0.5f, 0, 0}, car);
    addBox(part, {0.5f, 0.5f, 0.5f});
    listen(part);
    finish(part);
    finish(car);
    steps(3);
    const std::vector<std::string> expected{"Car:enter:Pickup:cp", "Car:exit:Pickup:cp", "Part:enter:Pickup:cp",
                                            "Part:exit:Pickup:cp"};
    std::vector<std::string> heard;  // the car's side; the pickup stops hearing once it is off
    for (const std::string& e : log_)
        if (e.rfind("Pickup:", 0) != 0) heard.push_back(e);
    std::vector<std::string> carSide, partSide;
    // Splits the entries by listener, since the order between the two pairs is left open and only
    // the order within each pair is checked.
    for (const std::string& e : heard) (e.rfind("Car:", 0) == 0 ? carSide : partSide).push_back(e);
    EXPECT_EQ(carSide, (std::vector<std::string>{expected[0], expected[1]}));
    EXPECT_EQ(partSide, (std::vector<std::string>{expected[2], expected[3]}));
    // Either collider may be reported first, but the pickup is off after that one, so exactly one
    // of the two enters reaches it.
    EXPECT_EQ(count("Pickup:enter:Car:Player") + count("Pickup:enter:Part:Player"), 1);
    EXPECT_EQ(world().touchingPairCount(), 0u);
}

// A parked car falls asleep; a trigger switched on or moved around it must still see it.
TEST_F(PhysicsContactTest, TriggerSwitchedOnOrMovedAroundASleepingBodySeesIt) {
    for (bool moved : {false, true}) {
        log_.clear();
        ground();
        GameObject* crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
        steps(200);
        ASSERT_TRUE(crate->getComponent<Rigidbody>()->isSleeping()) << moved;
        // The moved case starts 20 m away, where the zone reaches only x = 18.5, so the enter can
        // come only from the later move. The other case appears directly around the crate,
        // covering y = -0.5 to 2.5.
        GameObject* zone = object("Zone", moved ? Vec3{20, 1, 0} : Vec3{0, 1, 0});
        addBox(zone, {3, 3, 3}, true);
        listen(zone);
        finish(zone);
        steps(3);
        if (moved) {
            EXPECT_EQ(count("Zone:enter:Crate:Untagged"), 0);
            zone->transform().setPosition({0, 1, 0});
            steps(3);
        }
        EXPECT_EQ(count("Zone:enter:Crate:Untagged"), 1) << moved;
        zone->transform().setPosition({0, 5, 0});  // clear of it, bounds still touching
        steps(3);
        EXPECT_EQ(count("Zone:exit:Crate:Untagged"), 1) << moved;
        // Entering and leaving a trigger must be noticed without waking the crate.
        EXPECT_TRUE(crate->getComponent<Rigidbody>()->isSleeping()) << moved;
        engine().destroy(zone);
        engine().destroy(crate);
        engine().destroy(engine().scene().find("Ground"));
        steps(1);
    }
}

}  // namespace
}  // namespace kd::test
