/*
 * Moves and turns game objects over time and calls a named handler when a tween ends. Settings
 * gathered in TweenArgs become an Entry in the current engine's TweenSystem, which is installed by
 * the first tween and ticked by a frame hook after the update. Each tick advances the entries,
 * writes the eased pose to the transform, sweeps out dead entries and only then runs completions.
 * An object has one channel for position and one for rotation: a tween that begins takes over its
 * channel and ends the tween that held it.
 */
#include "platform/core/Tween.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {
namespace {

constexpr double kTimeEpsilon = 1e-9;  // absorbs rounding of summed frame times

// Folds only A to Z, so the result does not depend on the locale.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A time of 0.1f means 0.1 s, not the float's 0.100000001 (which would cost a whole extra frame
// at 60 frames a second): take the shortest decimal that reads back as the same float.
double decimalSeconds(double seconds) {
    const float f = static_cast<float>(seconds);
    char buf[32];
    // to_chars without a precision writes the shortest text that reads back as the same float:
    // 0.1f becomes "0.1", which from_chars turns into the double 0.1. d starts as the input, so a
    // failed parse would leave the time unchanged.
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = seconds;
    std::from_chars(buf, end, d);
    return d;
}

// ---- handlers that take an object --------------------------------------------------------------

using ObjectCall = std::function<void(Component&, GameObject*)>;

// A function-local table exists by the time of its first use, even when handlers are registered
// during static initialisation.
std::map<std::pair<const ComponentType*, std::string>, ObjectCall>& objectHandlers() {
    static std::map<std::pair<const ComponentType*, std::string>, ObjectCall> table;
    return table;
}

// The returned pointer survives later registrations, because std::map does not move its nodes;
// null means the type has no such object handler.
const ObjectCall* findObjectHandler(const ComponentType* type, const std::string& name) {
    auto& table = objectHandlers();
    auto it = table.find({type, name});
    return it == table.end() ? nullptr : &it->second;
}

// ---- the tweens of one engine ------------------------------------------------------------------

enum class Op : uint8_t { MoveTo, MoveBy, RotateTo, RotateBy };

struct Completion {
    std::string handler;
    bool targetGiven = false;
    Ref<GameObject> target;
    TweenValue param;
};

struct Entry {
    TweenId id = 0;
    Ref<GameObject> target;
    uint32_t slot = 0;  // the target's handle slot, for the running table after it is gone
    Op op = Op::MoveTo;
    Ease ease = kDefaultEase;
    LoopType loop = LoopType::None;
    bool local = false;
    bool started = false;
    bool dead = false;
    // Bit 0 is x, bit 1 is y and bit 2 is z. The "to" operations hold an axis whose bit is clear
    // at its starting value; the "by" operations use amount as it is.
    unsigned given = 0;
    // Read by operation: a target position or angles for the "to" kinds, an offset for MoveBy, and
    // whole turns for RotateBy.
    Vec3 amount{};     // the settings x, y, z
    double duration = 1, delay = 0;
    double elapsed = 0;  // s of scaled time the object was active since the tween was made
    double last = 0;     // the clock's time when the tween last looked
    Vec3 from{}, to{};   // positions, or Euler degrees; `to` is the exact end
    Vec3 sweep{};        // rotate-to: degrees per axis the short way; rotate-by: degrees turned
    Quat base{};         // rotate-by: the local rotation it started from
    std::unique_ptr<Completion> completion;

    bool rotation() const { return op == Op::RotateTo || op == Op::RotateBy; }
};

// Holds what a completion needs once its entry has been erased, since handlers run after the
// sweep.
struct Finished {
    Ref<GameObject> tweened;
    std::unique_ptr<Completion> completion;
};

class TweenSystem {
public:
    explicit TweenSystem(Engine& e) : engine_(e) {}

    TweenId add(Op op, GameObject& obj, const TweenArgs& a) {
        Entry e;
        // Ids only rise and entries are appended, which keeps entries_ sorted for the binary
        // search in find().
        e.id = nextId_++;
        e.target = &obj;
        e.slot = obj.handleSlot();
        e.op = op;
        e.ease = a.ease();
        e.loop = a.loop();
        e.local = a.isLocal();
        e.given = (a.hasAxis(0) ? 1u : 0u) | (a.hasAxis(1) ? 2u : 0u) | (a.hasAxis(2) ? 4u : 0u);
        e.amount = a.axes();
        e.duration = decimalSeconds(a.time());
        e.delay = decimalSeconds(a.delay());
        // Starting from the current clock makes the first tick count only the time since this
        // call.
        e.last = engine_.clock().time;
        // The loop branch of tick() divides by the duration to count cycles, so a looping tween
        // must have one above 0.
        if (e.loop != LoopType::None && e.duration <= 0) {
            Log::warning("a looping tween of " + obj.path() + " needs a time above 0; it runs once");
            e.loop = LoopType::None;
        }
        if (!a.completeHandler().empty()) {
            if (e.loop != LoopType::None)
                Log::warning("a looping tween never completes: " + a.completeHandler() + " of " + obj.path() +
                             " will not be called");
            e.completion = std::make_unique<Completion>();
            e.completion->handler = a.completeHandler();
            e.completion->targetGiven = a.hasCompleteTarget();
            e.completion->target = a.completeTarget();
            e.completion->param = a.completeParams();
        }
        // Without a delay the tween takes its channel and reads its start pose now. With a delay
        // both happen when the delay runs out, so movement in the meantime is part of the start
        // pose.
        if (e.delay <= 0) begin(e, obj);
        entries_.push_back(std::move(e));
        return entries_.back().id;
    }

    void tick() {
        const double now = engine_.clock().time;
        std::vector<Finished> finished;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.dead) continue;
            GameObject* g = e.target.get();
            // A tween whose object is gone ends without its completion.
            if (!g || g->isDestroyed()) {
                kill(e);
                continue;
            }
            const double dt = now - e.last;
            // The clock is noted even while the object is inactive, so that time is dropped: a
            // tween 0.4 s in when its object is switched off resumes at 0.4 s, without a jump.
            e.last = now;
            if (!g->activeInHierarchy()) continue;
            e.elapsed += dt;
            if (!e.started) {
                if (e.elapsed + kTimeEpsilon < e.delay) continue;
                begin(e, *g);
            }
            // Time past the delay counts towards the motion: with a delay of 0.5 and 0.51 elapsed,
            // the tween is already 0.01 s in.
            const double t = e.elapsed - e.delay;
            if (e.loop == LoopType::None) {
                // The epsilon lets a 0.1 s tween end on its sixth frame at 60 frames a second even
                // if the summed times fall a hair short. A duration of 0 also ends here, so the
                // division below never sees it.
                if (t + kTimeEpsilon >= e.duration) {
                    finish(e, *g);
                    // The completion is moved out before the entry is marked dead, because the
                    // sweep below destroys the entry.
                    if (e.completion) finished.push_back({e.target, std::move(e.completion)});
                    kill(e);
                    continue;
                }
                apply(e, *g, evaluateEase(e.ease, static_cast<float>(t / e.duration)));
                continue;
            }
            const double cycles = std::floor((t + kTimeEpsilon) / e.duration);
            // With a duration of 2 and t = 2.5, one cycle is complete and p is 0.25; ping-pong
            // runs odd cycles backwards and makes it 0.75. The clamp catches the tiny negative p
            // that arises when the epsilon rounds cycles up just before a boundary.
            double p = std::clamp((t - cycles * e.duration) / e.duration, 0.0, 1.0);
            if (e.loop == LoopType::PingPong && std::fmod(cycles, 2.0) == 1.0) p = 1 - p;
            apply(e, *g, evaluateEase(e.ease, static_cast<float>(p)));
        }
        if (deadCount_ > 0) {
            // Erasing waits until the pass is over so that indices stay valid in the loop;
            // erase_if keeps the remaining entries in id order, as find() needs.
            std::erase_if(entries_, [](const Entry& e) { return e.dead; });
            deadCount_ = 0;
        }
        // Handlers run after the pass: they may start, stop or replace tweens, destroy objects
        // or load a scene, which ends the completions still waiting here.
        const uint64_t epoch = epoch_;
        // finished is local, so handlers can add or kill entries without disturbing this loop. A
        // changed epoch means clear() ran inside a handler, and the rest are dropped.
        for (Finished& f : finished) {
            if (epoch_ != epoch) break;
            complete(f);
        }
    }

    // Stopping leaves the object at its last pose and does not call the completion. Both channels
    // are stopped, as are tweens still in their delay.
    void stop(const GameObject* obj) {
        if (!obj) return;
        for (Entry& e : entries_)
            if (!e.dead && e.target.get() == obj) kill(e);
    }

    void stop(TweenId id) {
        if (Entry* e = find(id)) kill(*e);
    }

    void clear() {
        // Entries are only marked here; the next tick erases them.
        for (Entry& e : entries_)
            if (!e.dead) kill(e);
        running_.clear();
        // stopAll() also arrives here, so calling it from a handler cancels the completions still
        // queued in that tick.
        ++epoch_;
    }

    // Null counts the live tweens of all objects. Delayed tweens are included.
    std::size_t count(const GameObject* obj) const {
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [obj](const Entry& e) {
            return !e.dead && (!obj || e.target.get() == obj);
        }));
    }

    // True during the delay and while the object is inactive too; false once the tween is dead or
    // its object is gone.
    bool isRunning(TweenId id) {
        const Entry* e = find(id);
        return e && e->target.get();
    }

private:
    // Packs the slot and channel into one number: slot 5 gives 10 for position and 11 for
    // rotation, so a move and a turn can run side by side.
    static uint64_t key(uint32_t slot, bool rotation) { return (uint64_t{slot} << 1) | (rotation ? 1u : 0u); }

    // Binary search, valid only while entries_ is in id order. A dead entry that has not been
    // swept yet counts as not found. The pointer lasts until entries_ next grows or is swept.
    Entry* find(TweenId id) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& e, TweenId v) { return e.id < v; });
        if (it == entries_.end() || it->id != id || it->dead) return nullptr;
        return &*it;
    }

    void kill(Entry& e) {
        // A second call must not raise deadCount_ again.
        if (e.dead) return;
        e.dead = true;
        ++deadCount_;
        // A tween still in its delay has not claimed a channel, so there is nothing to release.
        if (!e.started) return;
        auto it = running_.find(key(e.slot, e.rotation()));
        // The id check matters when the channel has since been claimed by another tween: ending
        // the old one must not remove the newer claim.
        if (it != running_.end() && it->second == e.id) running_.erase(it);
    }

    // The tween takes over its channel of the object and reads where it starts from.
    void begin(Entry& e, GameObject& g) {
        const uint64_t k = key(e.slot, e.rotation());
        if (auto it = running_.find(k); it != running_.end()) {
            Entry* old = find(it->second);
            // Comparing the object as well as the slot avoids killing a tween that belongs to a
            // different object. kill() may erase the map node, so the iterator is not used
            // afterwards and the claim is written afresh below.
            if (old && old->target.get() == &g) kill(*old);
        }
        running_[k] = e.id;
        e.started = true;
        Transform& t = g.transform();
        auto given = [&e](int i) { return (e.given & (1u << i)) != 0; };
        switch (e.op) {
            case Op::MoveTo:
                e.from = e.local ? t.localPosition() : t.position();
                // An axis that was not given gets its start value as its end. The whole vector is
                // written each frame, so such an axis is held in place rather than left free for
                // other code to move.
                e.to = {given(0) ? e.amount.x : e.from.x, given(1) ? e.amount.y : e.from.y,
                        given(2) ? e.amount.z : e.from.z};
                break;
            case Op::MoveBy:
                // Along the object's own axes, worked in its parent's space.
                e.from = t.localPosition();
                // The offset is turned by the local rotation as it is now and then stays fixed.
                // With a yaw of 90 degrees, an amount of (0, 0, 2) moves the object 2 along its
                // parent's +X, even if it turns on the way.
                e.to = e.from + t.localRotation() * e.amount;
                break;
            case Op::RotateTo: {
                e.from = e.local ? t.localEulerAngles() : t.eulerAngles();
                const float target[3] = {e.amount.x, e.amount.y, e.amount.z};
                const float from[3] = {e.from.x, e.from.y, e.from.z};
                float sweep[3], to[3];
                for (int i = 0; i < 3; ++i) {
                    // Each axis goes the short way round: from 350 to 10 the sweep is +20, not
                    // -340. The angle passes through 370 on the way, and finish() then writes the
                    // plain 10.
                    sweep[i] = given(i) ? math::deltaAngle(from[i], target[i]) : 0.0f;
                    to[i] = given(i) ? target[i] : from[i];
                }
                e.sweep = {sweep[0], sweep[1], sweep[2]};
                e.to = {to[0], to[1], to[2]};
                break;
            }
            case Op::RotateBy:
                e.base = t.localRotation();
                // Amounts are in turns, so 0.25 becomes 90 degrees. Keeping degrees rather than an
                // end quaternion preserves full turns: an end rotation of 360 degrees would look
                // the same as the start.
                e.sweep = e.amount * 360.0f;
                break;
        }
    }

    // Computes the pose from the stored start, not from the object's current one, so rounding does
    // not build up from frame to frame. Whatever else wrote to the same channel is overwritten.
    static void apply(const Entry& e, GameObject& g, float v) {
        Transform& t = g.transform();
        switch (e.op) {
            case Op::MoveTo:
            case Op::MoveBy: {
                const Vec3 p = e.from + (e.to - e.from) * v;
                if (e.local || e.op == Op::MoveBy)
                    t.setLocalPosition(p);
                else
                    t.setPosition(p);
                break;
            }
            case Op::RotateTo: {
                const Vec3 angles = e.from + e.sweep * v;
                if (e.local)
                    t.setLocalEulerAngles(angles);
                else
                    t.setEulerAngles(angles);
                break;
            }
            // The product order applies the turn in the object's own axes, on top of its starting
            // rotation.
            case Op::RotateBy: t.setLocalRotation(e.base * Quat::euler(e.sweep * v)); break;
        }
    }

    // The exact target, free of the rounding of the last step.
    static void finish(const Entry& e, GameObject& g) {
        Transform& t = g.transform();
        switch (e.op) {
            case Op::MoveTo:
                if (e.local)
                    t.setLocalPosition(e.to);
                else
                    t.setPosition(e.to);
                break;
            case Op::MoveBy: t.setLocalPosition(e.to); break;
            case Op::RotateTo:
                if (e.local)
                    t.setLocalEulerAngles(e.to);
                else
                    t.setEulerAngles(e.to);
                break;
            // Recomputed from the full sweep, because a rotate-by tween does not fill in e.to.
            case Op::RotateBy: t.setLocalRotation(e.base * Quat::euler(e.sweep)); break;
        }
    }

    // Offers the completion to the target's components in order and makes at most one call: the
    // first component with a matching handler settles it, whether the call is made or refused.
    static void complete(Finished& f) {
        const Completion& c = *f.completion;
        // A completion whose object is gone is skipped, as a missing reference is.
        GameObject* target = c.targetGiven ? c.target.get() : f.tweened.get();
        // A target that was given explicitly but is null or gone ends here; there is no fallback
        // to the tweened object.
        if (!target || target->isDestroyed()) return;
        const bool objectArg = c.param.isObject();
        for (std::size_t i = 0; i < target->components().size(); ++i) {
            Component* comp = target->components()[i].get();
            if (comp->isDestroyed()) continue;
            // A component that carries no type of its own is looked up by its C++ class; if that
            // finds nothing, it is passed over.
            const ComponentType* type = comp->type() ? comp->type() : TypeRegistry::instance().find(typeid(*comp));
            if (!type) continue;
            // Object handlers are tried first because an ordinary handler has no object argument.
            // If this component has none of that name, the ordinary lookup below still applies,
            // and a handler without an argument can be called.
            if (objectArg) {
                if (const ObjectCall* call = findObjectHandler(type, c.handler)) {
                    (*call)(*comp, std::get<Ref<GameObject>>(c.param.storage()).get());
                    return;
                }
            }
            const HandlerInfo* h = type->findHandler(c.handler);
            if (!h) continue;
            HandlerArg arg;
            bool fits = true;
            const auto& v = c.param.storage();
            // An empty parameter fits every kind and leaves arg at its default. Otherwise the
            // kinds must match, except that an int is accepted for a float; a float is not
            // accepted for an int.
            switch (h->arg) {
                case ArgKind::None: break;
                case ArgKind::Int:
                    if (auto* n = std::get_if<int>(&v)) arg = *n;
                    else fits = c.param.empty();
                    break;
                case ArgKind::Float:
                    if (auto n = c.param.number()) arg = *n;
                    else fits = c.param.empty();
                    break;
                case ArgKind::Bool:
                    if (auto* b = std::get_if<bool>(&v)) arg = *b;
                    else fits = c.param.empty();
                    break;
                case ArgKind::Text:
                    if (auto* s = std::get_if<std::string>(&v)) arg = *s;
                    else fits = c.param.empty();
                    break;
            }
            // A mismatch ends the search, so a later component with the same handler name is not
            // tried.
            if (!fits) {
                Log::warning("tween completion " + type->name + "." + c.handler + " of " + target->path() +
                             " not called: it takes " + argKindName(h->arg) + ", the tween passes " +
                             c.param.kindName());
                return;
            }
            h->call(*comp, arg);
            return;
        }
        Log::warning("tween completion " + c.handler + " not called: " + target->path() +
                     " has no component with that handler");
    }

    Engine& engine_;
    std::vector<Entry> entries_;  // in order of id
    std::unordered_map<uint64_t, TweenId> running_;  // (slot, channel) -> the started tween
    TweenId nextId_ = 1;
    std::size_t deadCount_ = 0;
    uint64_t epoch_ = 0;  // advanced by each scene load
};

// The system lives in the engine's frame hook, so it goes with its engine.
struct Installed {
    // Used only as a key for comparison and not dereferenced through this table.
    Engine* engine;
    std::weak_ptr<TweenSystem> system;
};

std::vector<Installed>& installed() {
    static std::vector<Installed> list;
    return list;
}

TweenSystem* existing(Engine* e) {
    auto& list = installed();
    // Expired records go before the comparison, so a new engine that happens to get the address of
    // an old one cannot match its record.
    std::erase_if(list, [](const Installed& i) { return i.system.expired(); });
    for (const Installed& i : list)
        if (i.engine == e) return i.system.lock().get();
    return nullptr;
}

TweenSystem* current() { return existing(Engine::currentOrNull()); }

TweenSystem* currentOrInstall() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    if (TweenSystem* s = existing(e)) return s;
    auto system = std::make_shared<TweenSystem>(*e);
    std::weak_ptr<TweenSystem> weak = system;
    // This capture is the owning reference that outlives the function. The listener and the
    // installed list hold weak ones, so the system ends when the engine drops its hook.
    e->addFrameHook(FramePhase::AfterUpdate, [system] { system->tick(); });
    e->addSceneUnloadingListener([weak](const std::string&) {
        if (auto s = weak.lock()) s->clear();
    });
    installed().push_back({e, weak});
    return system.get();
}

// Returns 0 when no tween is made. Real ids begin at 1, so 0 can be passed to stop() or
// isRunning() without matching anything.
TweenId start(Op op, GameObject* obj, const TweenArgs& args) {
    if (!obj) return 0;
    TweenSystem* s = currentOrInstall();
    if (!s) {
        Log::warning("tween of " + obj->path() + " ignored: no engine is running");
        return 0;
    }
    return s->add(op, *obj, args);
}

}  // namespace

// ---- values and settings -------------------------------------------------------------------------

std::optional<LoopType> loopTypeFromName(std::string_view name) {
    if (sameIgnoringCase(name, "none")) return LoopType::None;
    if (sameIgnoringCase(name, "loop")) return LoopType::Loop;
    if (sameIgnoringCase(name, "pingPong")) return LoopType::PingPong;
    return std::nullopt;
}

TweenValue::TweenValue(const GameObject* v) : v_(Ref<GameObject>(v)) {}

std::optional<float> TweenValue::number() const {
    if (auto* i = std::get_if<int>(&v_)) return static_cast<float>(*i);
    if (auto* f = std::get_if<float>(&v_)) return *f;
    return std::nullopt;
}

const char* TweenValue::kindName() const {
    // The numbers follow the order of the variant's alternatives, so a change to that order has to
    // be repeated here.
    switch (v_.index()) {
        case 1: return "int";
        case 2: return "float";
        case 3: return "bool";
        case 4: return "text";
        case 5: return "object";
        default: return "nothing";
    }
}

// Indices other than 0 and 1 write z, while given_ takes the bit of i itself, so i must be 0 to 2.
TweenArgs& TweenArgs::axis(int i, float v) {
    (i == 0 ? axes_.x : i == 1 ? axes_.y : axes_.z) = v;
    given_ |= 1u << i;
    return *this;
}

TweenArgs& TweenArgs::time(double seconds) {
    // The comparison also turns NaN into 0, since NaN > 0 is false.
    time_ = seconds > 0 ? seconds : 0;
    return *this;
}

TweenArgs& TweenArgs::delay(double seconds) {
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}

// An unknown name keeps the curve set so far, not necessarily the default one.
TweenArgs& TweenArgs::ease(std::string_view name) {
    if (auto e = easeFromName(name))
        ease_ = *e;
    else
        Log::warning("unknown tween ease \"" + std::string(name) + "\"; using " + easeName(ease_));
    return *this;
}

TweenArgs& TweenArgs::loop(std::string_view name) {
    if (auto l = loopTypeFromName(name))
        loop_ = *l;
    else
        Log::warning("unknown tween loop type \"" + std::string(name) + "\"; keeping the current one");
    return *this;
}

TweenArgs& TweenArgs::onComplete(std::string handler) {
    handler_ = std::move(handler);
    return *this;
}

TweenArgs& TweenArgs::onComplete(std::string handler, const GameObject* target, TweenValue param) {
    handler_ = std::move(handler);
    onCompleteTarget(target);
    param_ = std::move(param);
    return *this;
}

TweenArgs& TweenArgs::onCompleteTarget(const GameObject* target) {
    // Recorded even for a null target, so that a missing reference skips the completion instead of
    // sending it to the tweened object.
    targetGiven_ = true;
    target_ = target;
    return *this;
}

TweenArgs& TweenArgs::onCompleteParams(TweenValue param) {
    param_ = std::move(param);
    return *this;
}

// Sets one option by its name, in any letter case, and passes it to the matching typed setter. An
// unknown name or a value of the wrong kind logs a warning and leaves the settings as they were.
TweenArgs& TweenArgs::set(std::string_view name, const TweenValue& value) {
    auto warnKind = [&](const char* wanted) -> TweenArgs& {
        Log::warning("tween setting \"" + std::string(name) + "\" wants " + wanted + ", got " +
                     value.kindName() + "; ignored");
        return *this;
    };
    const auto& v = value.storage();
    const char* axisNames[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        if (sameIgnoringCase(name, axisNames[i])) {
            // number() accepts int and float alike, so 2 and 2.0 both work.
            if (auto n = value.number()) return axis(i, *n);
            return warnKind("a number");
        }
    if (sameIgnoringCase(name, "time") || sameIgnoringCase(name, "delay")) {
        auto n = value.number();
        if (!n) return warnKind("a number of seconds");
        return sameIgnoringCase(name, "time") ? time(*n) : delay(*n);
    }
    if (sameIgnoringCase(name, "isLocal")) {
        if (auto* b = std::get_if<bool>(&v)) return isLocal(*b);
        return warnKind("a bool");
    }
    if (sameIgnoringCase(name, "easeType")) {
        if (auto* s = std::get_if<std::string>(&v)) return ease(*s);
        return warnKind("a curve name");
    }
    if (sameIgnoringCase(name, "loopType")) {
        if (auto* s = std::get_if<std::string>(&v)) return loop(*s);
        return warnKind("a loop name");
    }
    if (sameIgnoringCase(name, "oncomplete")) {
        if (auto* s = std::get_if<std::string>(&v)) return onComplete(*s);
        return warnKind("a handler name");
    }
    if (sameIgnoringCase(name, "oncompletetarget")) {
        if (auto* r = std::get_if<Ref<GameObject>>(&v)) return onCompleteTarget(r->get());
        return warnKind("an object");
    }
    // Any kind is accepted here; whether it suits the handler is checked when the tween completes.
    if (sameIgnoringCase(name, "oncompleteparams")) return onCompleteParams(value);
    Log::warning("unknown tween setting \"" + std::string(name) + "\" ignored");
    return *this;
}

// ---- tweens ------------------------------------------------------------------------------------------

TweenId Tween::moveTo(GameObject* obj, const TweenArgs& args) { return start(Op::MoveTo, obj, args); }
TweenId Tween::moveBy(GameObject* obj, const TweenArgs& args) { return start(Op::MoveBy, obj, args); }
TweenId Tween::rotateTo(GameObject* obj, const TweenArgs& args) { return start(Op::RotateTo, obj, args); }
TweenId Tween::rotateBy(GameObject* obj, const TweenArgs& args) { return start(Op::RotateBy, obj, args); }

// Stopping and counting use current(), which does not install a system when no tween has been
// started.
void Tween::stop(const GameObject* obj) {
    if (TweenSystem* s = current()) s->stop(obj);
}

void Tween::stop(TweenId id) {
    if (TweenSystem* s = current()) s->stop(id);
}

void Tween::stopAll() {
    if (TweenSystem* s = current()) s->clear();
}

std::size_t Tween::count(const GameObject* obj) {
    // Null must be caught here, because the system's own count() takes it to mean all objects.
    if (!obj) return 0;
    TweenSystem* s = current();
    return s ? s->count(obj) : 0;
}

std::size_t Tween::count() {
    TweenSystem* s = current();
    return s ? s->count(nullptr) : 0;
}

bool Tween::isRunning(TweenId id) {
    TweenSystem* s = current();
    return s && s->isRunning(id);
}

void Tween::addObjectHandler(ComponentType& type, const std::string& name,
                             std::function<void(Component&, GameObject*)> call) {
    // The key is the type's address, so the ComponentType must stay where it is after
    // registration. Registering the same name again replaces the entry in this table.
    objectHandlers()[{&type, name}] = call;
    // The same handler for scene bindings and scripts: the argument is the object's path.
    HandlerInfo h;
    h.name = name;
    h.arg = ArgKind::Text;
    h.call = [call, name](Component& c, const HandlerArg& a) {
        const std::string* path = std::get_if<std::string>(&a);
        GameObject* obj = nullptr;
        // An empty or absent path calls the handler with null and no warning; a path that finds
        // nothing warns and still calls it with null, so handlers must accept a null object.
        if (path && !path->empty()) {
            if (Scene* scene = c.gameObject().scene()) obj = scene->findPath(*path);
            if (!obj) Log::warning(name + ": no object at \"" + *path + "\"");
        }
        call(c, obj);
    };
    type.handlers.push_back(std::move(h));
}

}  // namespace kd
