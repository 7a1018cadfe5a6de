#pragma once
// The engine: the active scene, the clock, the frame loop, routines, deferred destruction and
// scene loading. One main thread; one engine is current at a time.
//
// Frame order: input and widget events -> start of newly active components -> physics steps
// (fixedUpdate, simulation, trigger and collision hooks) -> update -> routines and tweens ->
// lateUpdate -> render and onGui -> end of frame (destroyed objects removed, a requested scene
// load performed).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/scene/Scene.h"

namespace kd {

class Templates;

/// Where a service hooks into the frame.
enum class FramePhase {
    Input,        ///< before anything else: input state and widget events
    AfterUpdate,  ///< after update, beside routines: tweens
    Render,       ///< drawing, after lateUpdate and before onGui
    EndOfFrame,   ///< after destroyed objects are removed and before a scene load
};

/// Builds a scene's objects; scenes come from data files or from code (tests, sandboxes).
using SceneBuilder = std::function<Result<ObjectTree>()>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine. Asserts when there is none: make an Engine first.
    static Engine& current();
    static Engine* currentOrNull();

    Scene& scene() { return *scene_; }
    const std::string& activeSceneName() const { return scene_->name(); }
    GameTime& clock() { return time_; }
    Templates& templates() { return *templates_; }

    /// Runs one frame that lasted `unscaledDt` seconds of real time.
    void frame(double unscaledDt);

    // ---- scenes ----
    /// Folder of scene and template data (assets/); scenes are `scenes/NAME.json`.
    void setAssetDir(std::string dir) { assetDir_ = std::move(dir); }
    const std::string& assetDir() const { return assetDir_; }
    /// A scene made by code instead of data; takes precedence over a file of the same name.
    void registerScene(const std::string& name, SceneBuilder builder);
    bool sceneExists(const std::string& name) const;
    /// Loads at the end of the current frame (the game's way). A later request replaces an
    /// earlier one of the same frame. Every scene starts at time scale 1.
    void requestLoad(const std::string& name);
    bool loadPending() const { return pendingLoad_.has_value(); }
    /// Loads now, outside a frame (start-up). On failure the current scene stays.
    [[nodiscard]] Result<void> loadNow(const std::string& name);
    /// Called with the scene's name after each successful load.
    int addSceneLoadedListener(std::function<void(const std::string&)> fn);
    /// Called before the old scene's objects are destroyed by a load.
    int addSceneUnloadingListener(std::function<void(const std::string&)> fn);
    void removeSceneListener(int id);
    /// Successful loads so far, and why the latest refused one was refused (empty after a
    /// success), so callers of requestLoad can tell what happened at the end of the frame.
    uint64_t loadCount() const { return loadCount_; }
    const std::string& lastLoadError() const { return lastLoadError_; }

    // ---- quitting ----
    /// Asks the frame loops to stop after the current frame (the menu's Quit). A script run
    /// records the request and plays on, so a script can check it (`expect quit true`).
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- objects ----
    /// A deep copy of `original` (with children and components; references inside the copy
    /// point into the copy), placed under `parent` or as a root, keeping the original's local
    /// pose unless a world pose is given.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            GameObject* parent = nullptr);
    /// Removes the object and its children at the end of the frame (`delay` seconds of game
    /// time later when given).
    void destroy(GameObject* obj, float delay = 0);
    void destroy(Component* c);

    // ---- routines ----
    RoutineId startRoutine(Component& owner, Routine r);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& owner);
    std::size_t runningRoutines() const;

    // ---- services ----
    int addFrameHook(FramePhase phase, std::function<void()> fn);
    void removeFrameHook(int id);
    /// Advances the simulation by one physics step (the physics world installs itself here).
    void setPhysicsStepper(std::function<void(float)> step) { physicsStep_ = std::move(step); }
    /// How far the clock has gone into the next physics step, 0..1: drawing interpolates
    /// simulated poses between the last two steps by it.
    double fixedStepAlpha() const {
        double a = time_.fixedDeltaTime > 0 ? time_.accumulator / time_.fixedDeltaTime : 0;
        return a < 0 ? 0 : (a > 1 ? 1 : a);
    }
    /// Contacts found during a physics step; delivered right after it.
    void queueTriggerEnter(GameObject* a, GameObject* b);
    void queueTriggerExit(GameObject* a, GameObject* b);
    void queueCollisionEnter(GameObject* a, GameObject* b, const Collision& onA);
    void queueCollisionExit(GameObject* a, GameObject* b);
    /// Whether the contacts of a step are being told now; contacts queued meanwhile follow them.
    bool deliveringContacts() const { return deliveringContacts_; }

    // Used by objects and components.
    void queueStart(Component& c);
    void flushStarts();

private:
    struct RoutineEntry;
    struct HookEntry {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct ContactEvent {
        enum Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit } kind;
        Ref<GameObject> a, b;
        Collision onA;
    };
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double at;
    };

    void runHooks(FramePhase phase);
    void callHook(HookList which, void (Component::*hook)());
    void runFixedSteps();
    void deliverContacts();
    void deliverQueuedContacts();
    void tickRoutines();
    void endOfFrame();
    void removeDestroyed();
    void destroyNow(GameObject* obj);
    GameObject* adoptCopy(const GameObject& original, GameObject* parent, const std::pair<Vec3, Quat>* worldPose);
    [[nodiscard]] Result<void> performLoad(const std::string& name);
    Result<ObjectTree> buildScene(const std::string& name);

    Engine* previous_ = nullptr;
    GameTime time_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Templates> templates_;
    std::string assetDir_;
    std::optional<std::string> pendingLoad_;
    std::vector<std::pair<std::string, SceneBuilder>> builders_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> loadedListeners_,
        unloadingListeners_;

    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<HookEntry> hooks_;
    int nextHookId_ = 1;
    std::function<void(float)> physicsStep_;
    std::vector<ContactEvent> contacts_;
    bool deliveringContacts_ = false;
    uint64_t loadCount_ = 0;
    std::string lastLoadError_;
    bool quitRequested_ = false;
};

}  // namespace kd
