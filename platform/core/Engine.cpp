/*
 * Drives the game one frame at a time: it advances the clock, calls component hooks in a fixed
 * order, resumes waiting routines, and swaps scenes. Work that would upset a running pass is
 * queued and done at a set point: starts between phases, contacts after each fixed step,
 * destruction and requested loads at the end of the frame. Lists that hooks can change are walked
 * by index or swapped out first. A routine's wait is stored in its own promise by await_suspend
 * and checked by tickRoutines. Scene loads build the new tree before tearing down the old one.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"

namespace kd {
namespace {
// The engine constructed last. Each engine remembers the one before it and puts it back when
// destroyed, so nested engines must be destroyed in reverse order of construction.
Engine* gCurrent = nullptr;
constexpr double kWaitEpsilon = 1e-9;  // absorbs rounding of summed frame times

// A wait of 0.1f means 0.1 s, not the float's 0.100000001 (which would cost a whole extra frame
// at 60 frames a second): take the shortest decimal that reads back as the same float.
double decimalSeconds(double fromFloat) {
    // 0.1f exceeds 0.1 by about 1.5e-9, more than kWaitEpsilon can absorb. Printed as a float it
    // becomes "0.1", which parses to the double nearest 0.1.
    float f = static_cast<float>(fromFloat);
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    // Keeps the plain value should the parse fail.
    double d = fromFloat;
    std::from_chars(buf, end, d);
    return d;
}
}  // namespace

// The engine's record of one coroutine. It owns the handle: whoever destroys the frame must also
// clear the handle and set dead, or it would be destroyed twice. Dead entries stay in the list
// until a later sweep erases them.
struct Engine::RoutineEntry {
    RoutineId id = 0;
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;  // identity for stopRoutines, never dereferenced
    Routine::Handle handle;
    bool running = false;  // inside resume(): must not be destroyed now
    bool dead = false;
};

// ---- routines awaiting -----------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
    // Returning instead of rethrowing lets the coroutine go on to its final suspend point, so
    // resume() returns normally and the engine sees done() and frees the frame.
    Log::error("a routine ended with an exception");
}

// Turns a wait into an absolute deadline on the chosen clock: 0.5 s asked for at time 2.0 gives
// until = 2.5. The predicate moves into the promise, where tickRoutines finds it. Without an
// engine the clock counts as 0.
void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    p.predicate = std::move(predicate);
    Engine* e = Engine::currentOrNull();
    const GameTime* t = e ? &e->clock() : nullptr;
    switch (kind) {
        case Routine::WaitKind::ScaledSeconds: p.until = (t ? t->time : 0) + decimalSeconds(amount); break;
        case Routine::WaitKind::UnscaledSeconds:
            p.until = (t ? t->unscaledTime : 0) + decimalSeconds(amount);
            break;
        default: p.until = 0; break;
    }
    // A next-frame wait is due only when frameCount has passed this value, so a routine started in
    // update is not resumed by tickRoutines of the same frame.
    p.frameRequested = t ? t->frameCount : 0;
}

// ---- engine ------------------------------------------------------------------------------------

Engine::Engine()
    : previous_(gCurrent), scene_(std::make_unique<Scene>(*this)),
      templates_(std::make_unique<Templates>(*this)) {
    // Scene and Templates are already built at this point and were given the engine by reference;
    // during their construction current() still meant the previous engine.
    gCurrent = this;
    Input::reset();
    EventSystem::reset();
#ifdef KESTRALA_ASSET_DIR
    assetDir_ = KESTRALA_ASSET_DIR;
#endif
    // The environment variable, if set, wins over the directory compiled in.
    if (const char* dir = std::getenv("KESTRALA_ASSETS")) assetDir_ = dir;
}

// Coroutine frames go first, since the destructors of their locals may still refer to scene
// objects. gCurrent is switched back last, so code run by the other destructors still finds this
// engine.
Engine::~Engine() {
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    scene_.reset();
    templates_.reset();
    gCurrent = previous_;
}

Engine& Engine::current() {
    if (!gCurrent) {
        std::fprintf(stderr, "fatal: no engine is running; construct a kd::Engine first\n");
        std::abort();
    }
    return *gCurrent;
}
Engine* Engine::currentOrNull() { return gCurrent; }

// ---- frame -------------------------------------------------------------------------------------

void Engine::frame(double unscaledDt) {
    GameTime& t = time_;
    t.frameCount++;
    t.unscaledDeltaTime = static_cast<float>(unscaledDt);
    t.unscaledTime += unscaledDt;
    // Only the scaled clock follows timeScale; at 0 it stands still while unscaledTime runs on,
    // and unscaled waits still end.
    double scaled = unscaledDt * t.timeScale;
    t.deltaTime = static_cast<float>(scaled);
    t.time += scaled;

    Input::beginFrame();
    EventSystem::processTouches();
    runHooks(FramePhase::Input);
    flushStarts();

    // The cap limits how many fixed steps a slow frame can cause. With a cap of 0.1 and a step of
    // 0.02, a 0.5 s frame adds 0.1 and runs about five steps, while time still advances by the
    // full 0.5.
    t.accumulator += std::min(scaled, static_cast<double>(t.maximumDeltaTime));
    runFixedSteps();
    flushStarts();

    callHook(HookList::Update, &Component::update);
    flushStarts();

    // Runs after every update and before lateUpdate, so lateUpdate sees what both have moved.
    tickRoutines();
    runHooks(FramePhase::AfterUpdate);
    flushStarts();

    callHook(HookList::LateUpdate, &Component::lateUpdate);
    flushStarts();

    runHooks(FramePhase::Render);
    callHook(HookList::OnGui, &Component::onGui);

    // No flushStarts follows rendering: a component queued from onGui or later starts in the next
    // frame's first flush.
    endOfFrame();
}

void Engine::callHook(HookList which, void (Component::*hook)()) {
    // Components added during the pass wait for the next frame (they have not started yet).
    const auto& list = scene_->hookLists_[static_cast<int>(which)];
    for (std::size_t i = 0, n = list.size(); i < n && i < list.size(); ++i) {
        // The list is the scene's own and can change while a hook runs, hence the index, the size
        // check on each turn and the null test.
        Component* c = list[i];
        if (c && c->live_ && c->started_) (c->*hook)();
    }
}

// Spends the accumulator in whole steps and keeps the rest: with a step of 0.02, 0.05 gives two
// steps and leaves 0.01. fixedDeltaTime must be positive or the loop does not end. timeScale is
// tested once, so a step that pauses the game does not cancel the steps already due.
void Engine::runFixedSteps() {
    GameTime& t = time_;
    if (t.timeScale <= 0) return;
    const double step = t.fixedDeltaTime;
    while (t.accumulator + kWaitEpsilon >= step) {
        t.accumulator -= step;
        t.fixedTime += step;
        t.inFixedStep = true;
        callHook(HookList::FixedUpdate, &Component::fixedUpdate);
        // Physics runs after fixedUpdate and so works on what the hooks have just set.
        if (physicsStep_) physicsStep_(t.fixedDeltaTime);
        t.inFixedStep = false;
        // Contacts go out after each step, not once a frame, and with inFixedStep already cleared.
        deliverContacts();
    }
    // kWaitEpsilon can let a step run on a hair too little time, leaving a tiny negative rest.
    if (t.accumulator < 0) t.accumulator = 0;
}

// The two flags keep a component from being queued twice or started again.
void Engine::queueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::flushStarts() {
    // Swapping the queue out lets start() queue more components; the loop goes on until none are
    // left, so those start in this same flush.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(startQueue_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            c->startQueued_ = false;
            // Deactivated before its first frame: it starts when it is enabled again.
            if (!c->live_ || c->started_ || c->destroyRequested_) continue;
            // Set before the call, so a queueStart made from inside start() is ignored.
            c->started_ = true;
            c->start();
        }
    }
}

void Engine::runHooks(FramePhase phase) {
    for (std::size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) {
            auto fn = hooks_[i].fn;  // a hook may remove itself
            fn();
        }
}

int Engine::addFrameHook(FramePhase phase, std::function<void()> fn) {
    // The counter is shared with the scene listeners, so an id is unique across hooks and
    // listeners.
    hooks_.push_back({nextHookId_, phase, std::move(fn)});
    return nextHookId_++;
}

void Engine::removeFrameHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](auto& h) { return h.id == id; }),
                 hooks_.end());
}

// ---- contacts ----------------------------------------------------------------------------------

void Engine::queueTriggerEnter(GameObject* a, GameObject* b) {
    contacts_.push_back({ContactEvent::TriggerEnter, a, b, {}});
}
void Engine::queueTriggerExit(GameObject* a, GameObject* b) {
    contacts_.push_back({ContactEvent::TriggerExit, a, b, {}});
}
// onA describes the hit as seen from a. Its `other` is filled in on delivery, and b's mirrored
// view is made there too.
void Engine::queueCollisionEnter(GameObject* a, GameObject* b, const Collision& onA) {
    contacts_.push_back({ContactEvent::CollisionEnter, a, b, onA});
}
void Engine::queueCollisionExit(GameObject* a, GameObject* b) {
    contacts_.push_back({ContactEvent::CollisionExit, a, b, {}});
}

// Runs up to eight rounds, each taking what the last one's handlers queued. The limit stops
// handlers that keep setting each other off; what remains waits for the next call.
void Engine::deliverContacts() {
    if (deliveringContacts_) return;  // the running pass takes what is queued meanwhile
    deliveringContacts_ = true;
    // A handler that switches a collider off queues its exits: they come after the enters
    // already on the list, never before them.
    for (int pass = 0; pass < 8 && !contacts_.empty(); ++pass) deliverQueuedContacts();
    deliveringContacts_ = false;
}

void Engine::deliverQueuedContacts() {
    std::vector<ContactEvent> events;
    events.swap(contacts_);
    auto deliver = [](GameObject* self, GameObject* other, ContactEvent::Kind kind, const Collision& col) {
        // Skips an object that is gone or switched off. Since `other` must exist too, an exit is
        // also dropped when the partner has been freed.
        if (!self || !other || !self->activeInHierarchy() || self->isDestroyed()) return;
        // Every component of the object hears of the contact, as a physics engine reports it.
        for (std::size_t i = 0; i < self->components().size(); ++i) {
            Component* c = self->components()[i].get();
            // Checked again for each component, because the handler before it may have destroyed
            // this one or deactivated the object.
            if (c->isDestroyed() || !self->activeInHierarchy()) continue;
            switch (kind) {
                case ContactEvent::TriggerEnter: c->onTriggerEnter({other}); break;
                case ContactEvent::TriggerExit: c->onTriggerExit({other}); break;
                case ContactEvent::CollisionEnter: c->onCollisionEnter(col); break;
                case ContactEvent::CollisionExit: c->onCollisionExit(col); break;
            }
        }
    };
    for (auto& e : events) {
        GameObject* a = e.a.get();
        GameObject* b = e.b.get();
        Collision onA = e.onA;
        onA.other = b;
        Collision onB = e.onA;
        onB.other = a;
        // For b the contact points the other way: a normal of (0, 1, 0) for a becomes (0, -1, 0).
        onB.normal = -onA.normal;
        onB.relativeVelocity = -onA.relativeVelocity;
        deliver(a, b, e.kind, onA);
        deliver(b, a, e.kind, onB);
    }
}

// ---- routines ----------------------------------------------------------------------------------

RoutineId Engine::startRoutine(Component& owner, Routine r) {
    // From here the engine owns the coroutine. An empty one yields id 0.
    Routine::Handle h = r.release();
    if (!h) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    entry->ownerRaw = &owner;
    entry->handle = h;
    // Entries live behind unique_ptr and are erased only between passes, so `e` stays valid
    // while the routine runs, whatever it starts or stops.
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    RoutineId id = e->id;
    // Runs at once up to the first wait.
    e->running = true;
    h.resume();
    e->running = false;
    // A routine that stopped itself was only marked dead, as a running frame must not be
    // destroyed. It is freed here, and the entry stays for tickRoutines to erase because that loop
    // may be the caller. The id is returned even if the routine has already finished.
    if (e->dead || e->handle.done()) {
        e->handle.destroy();
        e->handle = {};
        e->dead = true;
    }
    return id;
}

// Marks the entry and frees its frame unless it is running, in which case the code that resumed it
// does so. An unknown id does nothing.
void Engine::stopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id && !r->dead) {
            r->dead = true;
            if (!r->running && r->handle) {
                r->handle.destroy();
                r->handle = {};
            }
        }
}

void Engine::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r->ownerRaw == &owner && !r->dead) {
            r->dead = true;
            if (!r->running && r->handle) {
                r->handle.destroy();
                r->handle = {};
            }
        }
}

std::size_t Engine::runningRoutines() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->dead; }));
}

void Engine::tickRoutines() {
    const GameTime& t = time_;
    // n is fixed at the start, so routines started during the pass are first looked at next frame.
    // The second test covers a list that shrinks, as when a routine calls loadNow.
    for (std::size_t i = 0, n = routines_.size(); i < n && i < routines_.size(); ++i) {
        RoutineEntry* r = routines_[i].get();
        if (r->dead) continue;
        Component* owner = r->owner.get();
        // Deactivating the owner's object ends its routines for good; they do not continue when it
        // is switched on again.
        if (!owner || owner->isDestroyed() || !owner->gameObject().activeInHierarchy()) {
            r->dead = true;
            if (r->handle) r->handle.destroy();
            r->handle = {};
            continue;
        }
        auto& p = r->handle.promise();
        bool due = false;
        switch (p.wait) {
            case Routine::WaitKind::None:
            case Routine::WaitKind::NextFrame: due = t.frameCount > p.frameRequested; break;
            // The tolerance matters because frame times are summed: ten additions of 0.1 give
            // 0.9999999999999999, which must still satisfy a wait of 1 s.
            case Routine::WaitKind::ScaledSeconds: due = t.time + kWaitEpsilon >= p.until; break;
            case Routine::WaitKind::UnscaledSeconds: due = t.unscaledTime + kWaitEpsilon >= p.until; break;
            case Routine::WaitKind::Until: due = !p.predicate || p.predicate(); break;
        }
        if (!due) continue;
        // Entries live behind unique_ptr, so `r` survives routines started during resume.
        r->running = true;
        // Each entry is resumed at most once per pass, so even a wait of zero seconds lasts until
        // the next one.
        r->handle.resume();
        r->running = false;
        if (r->dead || r->handle.done()) {
            r->dead = true;
            if (r->handle) r->handle.destroy();
            r->handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->dead && !r->running; }),
                    routines_.end());
}

// ---- objects -----------------------------------------------------------------------------------

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
    return adoptCopy(original, parent, nullptr);
}

GameObject* Engine::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                GameObject* parent) {
    const std::pair<Vec3, Quat> pose{position, rotation};
    return adoptCopy(original, parent, &pose);
}

GameObject* Engine::adoptCopy(const GameObject& original, GameObject* parent,
                              const std::pair<Vec3, Quat>* worldPose) {
    // A deep copy that belongs to no scene until adopt takes it. The root pointer is read before
    // the tree is moved away.
    ObjectTree copy = templates_->copy(original);
    GameObject* root = copy.roots.empty() ? nullptr : copy.roots.front();
    if (!root) return nullptr;
    if (worldPose) {
        // Placed before activation, so onCreate and onEnable see the final pose. The copy has no
        // parent yet, so its local pose is computed against the parent it is about to get.
        Transform& t = root->transform();
        // With an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) becomes
        // the local (2, 0, 0). Both fields are written directly.
        t.localPosition_ = parent ? parent->transform().inverseTransformPoint(worldPose->first) : worldPose->first;
        t.localRotation_ = parent ? (parent->transform().rotation().inverse() * worldPose->second).normalized()
                                  : worldPose->second.normalized();
    }
    scene_->adopt(std::move(copy), parent);
    return root;
}

// Only requests removal; the object lives on until removeDestroyed. A delay runs on scaled time,
// so it stands still during a pause. Objects outside a scene are refused.
void Engine::destroy(GameObject* obj, float delay) {
    if (!obj || obj->isDestroyed()) return;
    if (delay > 0) {
        delayedDestroys_.push_back({obj, time_.time + decimalSeconds(delay)});
        return;
    }
    if (!obj->scene()) {
        Log::warning("destroy of the stored object " + obj->name() + " ignored");
        return;
    }
    // The whole subtree is marked, so flushStarts skips its components, but only the top object is
    // queued because destroyNow collects the children itself.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroyRequested_ = true;
        for (GameObject* c : g->transform().children()) stack.push_back(c);
    }
    destroyQueue_.emplace_back(obj);
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyRequested_) return;
    c->destroyRequested_ = true;
    destroyComponentQueue_.emplace_back(c);
}

void Engine::destroyNow(GameObject* obj) {
    // Hooks first (children after their parent), then the objects go.
    std::vector<GameObject*> order;
    // Children are pushed in reverse so they pop in order: a parent P with children A and B gives
    // P, A, then A's own children, then B.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        order.push_back(g);
        const auto& kids = g->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    // The whole subtree is disabled before any onDestroy runs, so those hooks find no half-active
    // tree. live_ is cleared before onDisable to keep it from being called twice.
    for (GameObject* g : order) {
        g->destroyRequested_ = true;
        for (auto& c : g->components_) {
            stopRoutines(*c);
            if (c->live_) {
                c->live_ = false;
                c->onDisable();
            }
        }
        g->activeInHierarchy_ = false;
    }
    for (GameObject* g : order)
        for (auto& c : g->components_) {
            stopRoutines(*c);  // again: an onDisable above may have started one
            if (c->created_) c->onDestroy();
        }
    // Unlink the subtree's root from its parent or the scene's roots.
    if (GameObject* p = obj->transform().parent()) {
        auto& sib = p->transform().children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    } else {
        scene_->removeRoot(*obj);
    }
    // Ownership is gathered first and released together, so nothing in the subtree is freed while
    // other objects are still being unregistered.
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (GameObject* g : order) {
        for (auto& c : g->components_) scene_->unregisterComponent(c.get());
        doomed.push_back(scene_->takeObject(g));
    }
    doomed.clear();
}

// Hooks may request more removals, so it repeats, at most 16 rounds; leftovers wait for the next
// frame. Queued references read null for anything already freed, such as a child removed with its
// parent.
void Engine::removeDestroyed() {
    for (int guard = 0; guard < 16 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++guard) {
        std::vector<Ref<Component>> comps;
        comps.swap(destroyComponentQueue_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject& g = c->gameObject();
            stopRoutines(*c);
            if (c->live_) {
                c->live_ = false;
                c->onDisable();
            }
            if (c->created_) c->onDestroy();
            if (g.scene_) g.scene_->unregisterComponent(c);
            auto& list = g.components_;
            // This frees the component, so c must not be used afterwards.
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& ref : objs)
            if (GameObject* g = ref.get()) destroyNow(g);
    }
}

void Engine::endOfFrame() {
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> keep;
        std::vector<DelayedDestroy> due;
        for (auto& d : delayedDestroys_) (time_.time + kWaitEpsilon >= d.at ? due : keep).push_back(d);
        // The list is settled before destroy is called on the due ones.
        delayedDestroys_.swap(keep);
        for (auto& d : due) destroy(d.obj.get());
    }
    removeDestroyed();
    runHooks(FramePhase::EndOfFrame);
    scene_->compact();
    if (pendingLoad_) {
        // Copied and cleared first, so a load requested while this one runs is kept for the next
        // frame's end.
        std::string name = *pendingLoad_;
        pendingLoad_.reset();
        Result<void> r = performLoad(name);
        if (!r) Log::error(r.error());
    }
}

// ---- scenes ------------------------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    for (auto& b : builders_)
        if (b.first == name) {
            // Registering a name again replaces its builder.
            b.second = std::move(builder);
            return;
        }
    builders_.emplace_back(name, std::move(builder));
}

bool Engine::sceneExists(const std::string& name) const {
    for (auto& b : builders_)
        if (b.first == name) return true;
    std::error_code ec;
    // Registered builders are found before files, in the same order as buildScene. The name is
    // checked before a path is made from it, and with ec a file system error counts as "no such
    // scene".
    return SceneLoader::isSafeName(name) &&
           std::filesystem::is_regular_file(SceneLoader::scenePath(assetDir_, name), ec);
}

// Takes effect in endOfFrame, when no component hook is running. The last request in a frame wins.
void Engine::requestLoad(const std::string& name) { pendingLoad_ = name; }

// Loads at once, even in mid-frame. After success every object of the old scene is gone, including
// the caller's if it belonged to it.
Result<void> Engine::loadNow(const std::string& name) {
    Result<void> r = performLoad(name);
    return r;
}

Result<ObjectTree> Engine::buildScene(const std::string& name) {
    for (auto& b : builders_)
        if (b.first == name) return b.second();
    return SceneLoader::loadScene(*this, name);
}

Result<void> Engine::performLoad(const std::string& name) {
    // Build the new scene first: a broken scene is refused and the current one stays.
    Result<ObjectTree> built = buildScene(name);
    if (!built) {
        lastLoadError_ = "scene \"" + name + "\" not loaded: " + built.error();
        return fail(lastLoadError_);
    }

    // Copied so that a listener may remove itself. The old scene is still whole when they are
    // called.
    auto unloading = unloadingListeners_;
    for (auto& l : unloading) l.second(scene_->name_);
    // Everything of the old scene goes, with its routines; statics stay.
    std::vector<GameObject*> roots = scene_->roots_;
    // Walks a copy, because destroyNow takes each root out of the scene's list.
    for (GameObject* r : roots) destroyNow(r);
    for (auto& r : routines_)
        if (!r->running && r->handle) {
            r->handle.destroy();
            r->handle = {};
            r->dead = true;
        }
    // A routine that is running now (it asked for this load) is erased by its own pass later.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->dead && !r->running; }),
                    routines_.end());
    // Drops whatever the old scene, including its onDisable and onDestroy hooks, left queued. This
    // must come before adopt, or work queued by the new scene would be lost.
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    delayedDestroys_.clear();
    contacts_.clear();
    startQueue_.clear();
    scene_->compact();

    // Every scene starts with time running: a pause left on by the scene that asked for the
    // load would otherwise freeze the new one from its first frame.
    time_.timeScale = 1;
    // Set before adopt, so hooks run by it already see the new name.
    scene_->name_ = name;
    scene_->adopt(std::move(built.value()), nullptr);
    ++loadCount_;
    lastLoadError_.clear();
    auto listeners = loadedListeners_;  // a listener may remove itself
    for (auto& l : listeners) l.second(name);
    return {};
}

int Engine::addSceneLoadedListener(std::function<void(const std::string&)> fn) {
    loadedListeners_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}

void Engine::removeSceneListener(int id) {
    // Searching both lists by id alone is enough, since the shared counter gives no id twice.
    std::erase_if(loadedListeners_, [id](auto& l) { return l.first == id; });
    std::erase_if(unloadingListeners_, [id](auto& l) { return l.first == id; });
}

int Engine::addSceneUnloadingListener(std::function<void(const std::string&)> fn) {
    unloadingListeners_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}

}  // namespace kd
