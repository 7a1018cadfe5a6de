#pragma once
// The physics world of one engine: rigid bodies, colliders, casts and contact events. One world
// belongs to the running scene; every scene load starts a fresh one, because a reused world drifts
// away from a fresh run and the game relies on runs repeating exactly.
//
// Each 0.02 s physics step: transforms moved by code are read back into the simulation, then per
// substep the pre-step listeners run, the simulation advances, the post-step listeners run; then
// body poses are written to their transforms, touching pairs are compared with the last step and
// trigger and collision events go to the engine, which delivers them after the step.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace kd {

class Engine;
class GameObject;
class Collider;
class Rigidbody;

/// Object layers with a meaning to the physics (any of 0..31 may be used; these are named).
namespace PhysicsLayer {
constexpr int World = 0;          ///< ground, walls, props
constexpr int IgnoreCasts = 2;    ///< casts with the usual "everything but 2" mask skip it
constexpr int Vehicle = 8;        ///< the player's car
constexpr int Traffic = 9;        ///< traffic cars
constexpr int Trigger = 10;       ///< trigger volumes
constexpr int CameraBlocker = 11; ///< stops the chase camera; collides with nothing by default
}  // namespace PhysicsLayer

/// A set of layers, one bit per layer.
namespace LayerMask {
constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr uint32_t bit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
constexpr uint32_t allExcept(int layer) { return kAll & ~bit(layer); }
}  // namespace LayerMask

/// What a cast found. With nothing hit: `hit` is false, `point` is the end of the cast and
/// `distance` its length.
struct RaycastHit {
    bool hit = false;
    Vec3 point{};
    Vec3 normal{};       ///< unit, facing the cast
    float distance = 0;  ///< m from the origin
    GameObject* object = nullptr;      ///< the object of the collider hit
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;    ///< the body the collider belongs to, or null when static
    uint32_t colliderId = 0;
    int surfaceId = 0;                 ///< see PhysicsWorld::surfaceId
    const std::string* surface = nullptr;  ///< the collider's surface name; valid while it lives
};

class PhysicsWorld {
public:
    /// The world of `engine`'s current scene, made on first use.
    static PhysicsWorld& of(Engine& engine);
    /// The world of the current engine.
    static PhysicsWorld& current();

    /// Whether `world` is a world that still exists (one kept by pointer may have gone with its
    /// engine's stepper).
    static bool isLive(const PhysicsWorld* world);

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- stepping ----
    /// Runs one physics step of `dt` seconds (the engine calls this; tests may too).
    void step(float dt);
    /// Splits each step into this many equal internal steps (1..16, default 1); listeners run
    /// around every one of them.
    void setSubsteps(int n);
    int substeps() const { return substeps_; }
    /// Called around every internal step with its length; returns an id for removal.
    int addStepListener(std::function<void(float dt)> preStep, std::function<void(float dt)> postStep);
    void removeStepListener(int id);
    uint64_t stepCount() const { return stepCount_; }
    /// Where rendering stands between the last two steps, 0..1 (the engine's accumulated part of
    /// a step). Bodies interpolate their drawn pose with it.
    double interpolationAlpha() const;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // ---- queries ----
    /// Closest collider on the segment `from`..`to` on a layer in `mask`. Triggers and every
    /// collider on `ignoreRoot` or below it are skipped.
    RaycastHit rayCast(Vec3 from, Vec3 to, uint32_t mask = LayerMask::kAll,
                       const GameObject* ignoreRoot = nullptr) const;
    /// A sphere of `radius` swept from `origin` along `direction` for up to `maxDistance`; the
    /// same filtering as rayCast. `distance` is how far the centre travelled before touching.
    RaycastHit sphereCastHit(Vec3 origin, Vec3 direction, float radius, float maxDistance,
                             uint32_t mask = LayerMask::kAll, const GameObject* ignoreRoot = nullptr) const;
    /// The distance of sphereCastHit, or `maxDistance` when nothing is in the way.
    float sphereCast(Vec3 origin, Vec3 direction, float radius, float maxDistance,
                     uint32_t mask = LayerMask::kAll, const GameObject* ignoreRoot = nullptr) const;

    // ---- layers ----
    /// Whether objects on layers `a` and `b` collide (and touch triggers). Process-wide, like a
    /// project setting; every layer collides with every other except CameraBlocker, which
    /// collides with nothing.
    static void setLayersCollide(int a, int b, bool collide);
    static bool layersCollide(int a, int b);
    static void resetLayerCollisions();

    /// A small number for a surface name ("asphalt", "dirt", "grass", "snow", ...), the same for
    /// the same name for the whole run; 0 is the empty name.
    static int surfaceId(std::string_view name);
    static const std::string& surfaceName(int id);

    // ---- counts, for tests and tools ----
    std::size_t bodyCount() const;      ///< rigid bodies in the simulation
    std::size_t colliderCount() const;  ///< live colliders
    /// Touching pairs after the last step.
    std::size_t touchingPairCount() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    friend struct PhysicsAccess;
    explicit PhysicsWorld(Engine& engine);

    Engine& engine_;
    int substeps_ = 1;
    uint64_t stepCount_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    std::unique_ptr<Impl> impl_;  // last: it reads the settings above when made
};

/// Casts on the current engine's world.
struct Physics {
    static RaycastHit rayCast(Vec3 from, Vec3 to, uint32_t mask = LayerMask::kAll,
                              const GameObject* ignoreRoot = nullptr) {
        return PhysicsWorld::current().rayCast(from, to, mask, ignoreRoot);
    }
    static float sphereCast(Vec3 origin, Vec3 direction, float radius, float maxDistance,
                            uint32_t mask = LayerMask::kAll, const GameObject* ignoreRoot = nullptr) {
        return PhysicsWorld::current().sphereCast(origin, direction, radius, maxDistance, mask, ignoreRoot);
    }
};

}  // namespace kd
