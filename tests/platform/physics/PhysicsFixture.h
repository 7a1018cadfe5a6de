#pragma once
// A small physics scene for tests: an engine with an empty scene, objects built in code, frames of
// exactly one physics step, and a log of the trigger and collision hooks objects hear.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kd::test {

/// Writes "Self:enter:Other:tag", "Self:exit:Other:tag" and "Self:hit:Other:tag" to a log.
class ContactLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    Collision lastHit;
    void onTriggerEnter(const TriggerContact& c) override { write("enter", c.other); }
    void onTriggerExit(const TriggerContact& c) override { write("exit", c.other); }
    void onCollisionEnter(const Collision& c) override {
        lastHit = c;
        write("hit", c.other);
    }
    void onCollisionExit(const Collision& c) override { write("leave", c.other); }

private:
    void write(const char* what, GameObject* other) {
        if (log) log->push_back(gameObject().name() + ":" + what + ":" + other->name() + ":" + other->tag());
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() {
        Log::setEcho(false);
        engine_ = std::make_unique<Engine>();
        engine_->setAssetDir("/nonexistent/kestrala-test-assets");
        engine_->registerScene("empty", [] { return Result<ObjectTree>(ObjectTree{}); });
        EXPECT_TRUE(engine_->loadNow("empty"));
    }
    ~PhysicsFixture() override {
        engine_.reset();
        PhysicsWorld::resetLayerCollisions();
    }

    Engine& engine() { return *engine_; }
    PhysicsWorld& world() { return PhysicsWorld::of(*engine_); }

    /// An object, inactive until `finish`, so fields can be set before its components start.
    GameObject* object(const std::string& name, Vec3 pos, GameObject* parent = nullptr, Quat rot = {}) {
        GameObject* g = engine_->scene().createObject(name, parent);
        g->setActive(false);
        g->transform().setPosition(pos);
        g->transform().setRotation(rot);
        return g;
    }
    GameObject* finish(GameObject* g) {
        g->setActive(true);
        return g;
    }

    BoxCollider* addBox(GameObject* g, Vec3 size, bool trigger = false) {
        auto* c = g->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    Rigidbody* addBody(GameObject* g, float mass, bool kinematic = false) {
        auto* rb = g->addComponent<Rigidbody>();
        rb->mass = mass;
        rb->isKinematic = kinematic;
        return rb;
    }
    ContactLog* listen(GameObject* g) {
        auto* l = g->addComponent<ContactLog>();
        l->log = &log_;
        return l;
    }

    /// A static 100 m square ground slab whose top is at y = 0.
    GameObject* ground(const std::string& tag = "Untagged") {
        GameObject* g = object("Ground", {0, -0.5f, 0});
        g->setTag(tag);
        addBox(g, {100, 1, 100});
        return finish(g);
    }
    /// A static or dynamic box (mass 0: static).
    GameObject* box(const std::string& name, Vec3 pos, Vec3 size, float mass, bool kinematic = false) {
        GameObject* g = object(name, pos);
        if (mass > 0 || kinematic) addBody(g, mass, kinematic);
        addBox(g, size);
        return finish(g);
    }
    /// A ball moving at `velocity` without gravity.
    GameObject* ball(const std::string& name, Vec3 pos, float radius, Vec3 velocity) {
        GameObject* g = object(name, pos);
        Rigidbody* rb = addBody(g, 1);
        rb->useGravity = false;
        rb->canSleep = false;
        rb->setVelocity(velocity);
        g->addComponent<SphereCollider>()->radius = radius;
        return finish(g);
    }

    /// Frames of exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(0.02);
    }

    int count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : log_) n += e == entry;
        return n;
    }

    std::vector<std::string> log_;

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace kd::test
