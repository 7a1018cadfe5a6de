#pragma once
// Tweens: an object's position or rotation carried to a target over time, in scaled game time,
// in the frame phase after update (beside the routines).
//
//   Tween::moveTo(panel, TweenArgs().x(0).y(120).z(0).isLocal(true).ease("easeInOutExpo")
//                            .onComplete("SetPassive", menuObject, panel));
//   Tween::rotateTo(wiper, Tween::hash("z", 80, "isLocal", true, "loopType", "pingPong",
//                                      "easeType", "linear"));
//
// Settings, by their data names (letter case is ignored):
//   "x" "y" "z"     move-to: metres; rotate-to: Euler degrees; move-by: metres along the object's
//                   own axes; rotate-by: FULL TURNS about its own axes ("y" = 0.5 turns 180°).
//                   An axis not given keeps its current value (-to) or adds nothing (-by).
//   "time"          seconds of one run (default 1); "delay": seconds before it starts (default 0)
//   "isLocal"       -to tweens aim at the local pose instead of the world pose (default false);
//                   -by tweens always work in the object's own axes
//   "easeType"      a curve of platform/core/Ease.h by name (default "easeOutExpo")
//   "loopType"      "none" (default), "loop" (restart from the start pose) or "pingPong"
//   "oncomplete"    a handler name called when a tween without a loop ends, once, on the first
//                   component of "oncompletetarget" (default: the tweened object) that registers
//                   it; "oncompleteparams" is its argument (object, int, float, bool or text)
// An unknown setting, curve or loop name logs a warning naming it and keeps the default.
//
// Rules:
// - A tween of the same channel (position: move-to, move-by; rotation: rotate-to, rotate-by)
//   replaces the one running on the object when it starts (after its delay).
// - A rotate-to turns each Euler angle the short way: from -32° to 80° is a 112° sweep.
// - A tween ends silently when its object is destroyed, and every tween ends on a scene load.
//   While its object is inactive a tween waits where it is.
// - A tween without a loop leaves the object exactly at its target. Looping tweens run until
//   stopped and never call their completion handler.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/core/Ease.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"

namespace kd {

class Component;
class ComponentType;
class GameObject;
template <class T>
class TypeBuilder;

enum class LoopType { None, Loop, PingPong };

/// The loop named in data ("none", "loop", "pingPong"; letter case is ignored), or nothing.
std::optional<LoopType> loopTypeFromName(std::string_view name);

/// A setting's value, or the argument of a completion handler.
class TweenValue {
public:
    using Storage = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;

    TweenValue() = default;
    TweenValue(int v) : v_(v) {}  // NOLINT: implicit, so values read as they are written
    TweenValue(float v) : v_(v) {}
    TweenValue(double v) : v_(static_cast<float>(v)) {}
    TweenValue(bool v) : v_(v) {}
    TweenValue(const char* v) : v_(std::string(v)) {}
    TweenValue(std::string v) : v_(std::move(v)) {}
    TweenValue(std::string_view v) : v_(std::string(v)) {}
    TweenValue(const GameObject* v);
    TweenValue(const Ref<GameObject>& v) : v_(v) {}
    TweenValue(std::nullptr_t) : v_(Ref<GameObject>()) {}

    const Storage& storage() const { return v_; }
    bool empty() const { return std::holds_alternative<std::monostate>(v_); }
    bool isObject() const { return std::holds_alternative<Ref<GameObject>>(v_); }
    /// An int or a float, as a float.
    std::optional<float> number() const;
    /// "int", "float", "bool", "text", "object" or "nothing", for messages.
    const char* kindName() const;

private:
    Storage v_;
};

/// The settings of one tween.
class TweenArgs {
public:
    TweenArgs& x(float v) { return axis(0, v); }
    TweenArgs& y(float v) { return axis(1, v); }
    TweenArgs& z(float v) { return axis(2, v); }
    TweenArgs& xyz(Vec3 v) { return x(v.x).y(v.y).z(v.z); }
    TweenArgs& time(double seconds);   ///< negative is taken as 0
    TweenArgs& delay(double seconds);  ///< negative is taken as 0
    TweenArgs& isLocal(bool local) {
        local_ = local;
        return *this;
    }
    TweenArgs& ease(Ease e) {
        ease_ = e;
        return *this;
    }
    TweenArgs& ease(std::string_view name);  ///< unknown names warn and keep the current curve
    TweenArgs& loop(LoopType l) {
        loop_ = l;
        return *this;
    }
    TweenArgs& loop(std::string_view name);  ///< unknown names warn and keep the current loop
    /// The handler called on the tweened object itself.
    TweenArgs& onComplete(std::string handler);
    /// The handler called on `target` with `param`. A null target means nobody is called.
    TweenArgs& onComplete(std::string handler, const GameObject* target, TweenValue param = {});
    TweenArgs& onCompleteTarget(const GameObject* target);
    TweenArgs& onCompleteParams(TweenValue param);

    /// One setting by its data name, as the hash form gives it. Unknown names and values of the
    /// wrong kind log a warning and change nothing.
    TweenArgs& set(std::string_view name, const TweenValue& value);

    // Read back.
    bool hasAxis(int i) const { return (given_ & (1u << i)) != 0; }
    Vec3 axes() const { return axes_; }
    double time() const { return time_; }
    double delay() const { return delay_; }
    bool isLocal() const { return local_; }
    Ease ease() const { return ease_; }
    LoopType loop() const { return loop_; }
    const std::string& completeHandler() const { return handler_; }
    bool hasCompleteTarget() const { return targetGiven_; }
    const Ref<GameObject>& completeTarget() const { return target_; }
    const TweenValue& completeParams() const { return param_; }

private:
    TweenArgs& axis(int i, float v);

    Vec3 axes_{};
    unsigned given_ = 0;  // bit i: axis i was given
    double time_ = 1;
    double delay_ = 0;
    bool local_ = false;
    Ease ease_ = kDefaultEase;
    LoopType loop_ = LoopType::None;
    std::string handler_;
    bool targetGiven_ = false;
    Ref<GameObject> target_;
    TweenValue param_;
};

/// Names a started tween; 0 names none.
using TweenId = uint64_t;

class Tween {
public:
    Tween() = delete;

    // Each returns 0 and does nothing for a null object or when no engine runs.
    static TweenId moveTo(GameObject* obj, const TweenArgs& args);
    static TweenId moveBy(GameObject* obj, const TweenArgs& args);
    static TweenId rotateTo(GameObject* obj, const TweenArgs& args);
    static TweenId rotateBy(GameObject* obj, const TweenArgs& args);

    /// Ends every tween of the object, running or waiting out its delay, where it stands.
    static void stop(const GameObject* obj);
    static void stop(TweenId id);
    static void stopAll();
    /// Tweens of the object that have not ended (running or delayed).
    static std::size_t count(const GameObject* obj);
    static std::size_t count();
    static bool isRunning(TweenId id);

    /// Settings as name-value pairs: hash("x", 1.0, "time", 2, "easeType", "linear").
    template <class... A>
    static TweenArgs hash(A&&... nameValuePairs) {
        static_assert(sizeof...(A) % 2 == 0, "Tween::hash takes names and values in pairs");
        TweenArgs args;
        hashInto(args, std::forward<A>(nameValuePairs)...);
        return args;
    }

    /// Registers a handler taking a scene object, so a completion can pass one
    /// ("oncompleteparams" = an object):
    ///   KD_COMPONENT(Menu) { kd::Tween::objectHandler(t, "SetPassive", &Menu::SetPassive); }
    /// Scene bindings and scripts reach the same handler with the object's path as a text.
    template <class T>
    static void objectHandler(TypeBuilder<T>& t, const std::string& name, void (T::*fn)(GameObject*)) {
        addObjectHandler(t.type(), name, [fn](Component& c, GameObject* o) { (static_cast<T&>(c).*fn)(o); });
    }
    static void addObjectHandler(ComponentType& type, const std::string& name,
                                 std::function<void(Component&, GameObject*)> call);

private:
    static void hashInto(TweenArgs&) {}
    template <class V, class... Rest>
    static void hashInto(TweenArgs& args, std::string_view name, V&& value, Rest&&... rest) {
        args.set(name, TweenValue(std::forward<V>(value)));
        hashInto(args, std::forward<Rest>(rest)...);
    }
};

}  // namespace kd
