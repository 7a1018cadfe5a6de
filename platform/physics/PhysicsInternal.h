#pragma once
// The physics world's own records; only the physics sources include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/BulletAccess.h"

namespace kd {

struct BodyRec;

/// A live collider's part of the simulation.
struct ColliderRec {
    ColliderInfo info;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;
    /// Its own collision object: a static collider, or any trigger (a body's trigger follows it).
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    BodyRec* body = nullptr;
    btTransform offset = btTransform::getIdentity();  // the shape's centre in its object's axes
    btTransform local = btTransform::getIdentity();   // relative to the body's frame
    int childIndex = -1;                              // in the body's compound
    Pose lastPose;                                    // of a static collider's object
    bool orphan = false;                              // its body went without being disabled
};

/// The body settings last given to Bullet, to notice changed fields.
struct Applied {
    float mass = 0;
    Vec3 centerOfMass{};
    bool kinematic = false, useGravity = true, canSleep = true;
    int layer = 0;
    float drag = 0, angularDrag = 0, sleepLinear = 0, sleepAngular = 0, ccdMotion = 0, ccdRadius = 0;
    float friction = 0, restitution = 0;
    static Applied of(const Rigidbody& rb);
    bool needsRebuild(const Applied& o) const;
    bool operator==(const Applied&) const = default;
};

struct BodyRec {
    uint32_t id = 0;
    Rigidbody* rb = nullptr;
    ColliderInfo selfInfo;  // user pointer of a body without solid colliders
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> members;  // by id
    bool inWorld = false;
    bool dirty = true;
    bool havePose = false;
    Applied applied;
    btTransform com = btTransform::getIdentity();
    Pose prev, cur, lastWritten;
    bool kinMoving = false;
    Pose kinStart, kinTarget;
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCenter{0, 0, 0};
    btVector3 subStart{0, 0, 0};  // centre of mass when the current substep began
};

struct TouchPair {
    uint32_t a = 0, b = 0;  // a < b
    bool trigger = false;
    uint64_t key() const { return (static_cast<uint64_t>(a) << 32) | b; }
};

struct Candidate {
    uint32_t a = 0, b = 0;
    bool trigger = false;
    float distance = 0;
    Vec3 point{}, normal{};
};

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& owner, Engine& engine);
    ~Impl();

    PhysicsWorld& owner;
    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // by id
    std::vector<std::unique_ptr<BodyRec>> bodies;         // by id
    std::vector<TouchPair> touching;                      // by (a, b)
    uint32_t nextColliderId = 1, nextBodyId = 1;
    bool retiring = false;  // the unloading scene's world: no more events

    struct Listener {
        int id = 0;
        std::function<void(float)> pre, post;
    };
    std::vector<Listener> listeners;
    int listenerDepth = 0;

    static bool wantPair(const btCollisionObject* a, const btCollisionObject* b);
    void refilterAll();
    void detachAll();
    ColliderRec* findCollider(uint32_t id) const;

    bool buildShape(ColliderRec& rec, Collider& c, bool forBody);
    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool notify);
    void attach(ColliderRec& r, BodyRec* body);
    void detach(ColliderRec& r);
    void rehome(GameObject& root);
    void dropCollider(Collider& c);
    void dropBody(Rigidbody& rb);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void rebuildBody(BodyRec& b);
    void applyCheapParams(BodyRec& b);
    void teleport(BodyRec& b, const Pose& p);
    void followMovedMembers(BodyRec& b, const Pose& objPose);
    void wakeBodiesNear(const btCollisionObject& ground);

    void flush();
    void readTransforms();
    void placeForSubstep(int i, int n);
    void callListeners(bool pre, float h);
    void sweepFastBodies();
    void writeTransforms();
    void track();
    void note(std::vector<Candidate>& out, const ColliderInfo* a, const ColliderInfo* b, float distance, bool trigger,
              const btVector3& pointOnB, const btVector3& normalOnB, bool aIsBody0);
    Vec3 preStepVelocity(const BodyRec* b, Vec3 point) const;
    void dropPairsOf(uint32_t id, bool notify, ColliderRec* leaving);
};

struct Rigidbody::Impl {
    PhysicsWorld* world = nullptr;
    BodyRec* rec = nullptr;
    Vec3 force{}, torque{};
    Vec3 pendingVelocity{}, pendingAngular{};
};

struct Collider::Impl {
    PhysicsWorld* world = nullptr;
    ColliderRec* rec = nullptr;
};

}  // namespace kd
