#pragma once
// Base of every scene component. The engine calls the hooks below; a component overrides those it
// needs. Hooks of components on inactive objects, and per-frame hooks of disabled components, are
// not called.
//
// Order within a frame: widget events, start of newly active components, physics steps
// (fixedUpdate, then trigger and collision hooks), update, routines and tweens, lateUpdate, onGui,
// then destroyed objects are removed and a requested scene load happens.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace kd {

class GameObject;
class Transform;
class ComponentType;

/// What a trigger hook learns about the other side.
struct TriggerContact {
    GameObject* other = nullptr;
};

/// What a collision hook learns about the other side.
struct Collision {
    GameObject* other = nullptr;
    Vec3 point{};
    Vec3 normal{};
    Vec3 relativeVelocity{};
};

/// Per-frame hooks a component type overrides; the frame loop skips the others.
enum HookBits : uint8_t {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
    kHookOnGui = 8,
    kHookAll = 0xFF,
};
/// Index of each per-frame hook in the scene's hook lists.
enum class HookList : int { Update = 0, FixedUpdate = 1, LateUpdate = 2, OnGui = 3 };

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// The registered type, or null for a type never registered (plain C++ tests).
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    /// Enabled and on an active object: the state in which hooks are called.
    bool isActiveAndEnabled() const { return live_; }
    bool isDestroyed() const { return destroyRequested_; }

    // --- routines ---
    /// Starts a routine owned by this component and runs it up to its first wait. Refused (0)
    /// when the object is inactive.
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // --- hooks ---
    virtual void onCreate() {}   ///< once, when the object is first active
    virtual void onEnable() {}   ///< each time it becomes enabled on an active object
    virtual void onDisable() {}  ///< each time that stops
    virtual void start() {}      ///< once, before the first update
    virtual void update() {}
    virtual void fixedUpdate() {}  ///< every physics step of 0.02 s
    virtual void lateUpdate() {}
    virtual void onGui() {}
    virtual void onTriggerEnter(const TriggerContact&) {}
    virtual void onTriggerExit(const TriggerContact&) {}
    virtual void onCollisionEnter(const Collision&) {}
    /// The pair stopped touching (or one side left the world); only `other` is set.
    virtual void onCollisionExit(const Collision&) {}
    virtual void onDestroy() {}  ///< when removed, if onCreate ran

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    friend class Templates;

    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;  // onCreate ran
    bool live_ = false;     // onEnable ran and onDisable has not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    std::size_t sceneIndex_ = SIZE_MAX;  // position in the scene's component list
    uint8_t hooks_ = kHookAll;           // HookBits of the type; all for unregistered types
    std::size_t hookSlot_[4] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};  // in the scene's hook lists
};

}  // namespace kd
