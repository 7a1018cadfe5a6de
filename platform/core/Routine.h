#pragma once
// Timed sequences: a routine owned by a component acts, waits, and goes on, across frames.
//
//   kd::Routine Blink() {
//       for (;;) { lamp->setActive(true); co_await kd::Wait::seconds(0.5f);
//                  lamp->setActive(false); co_await kd::Wait::seconds(0.5f); }
//   }
//   startRoutine(Blink());
//
// A routine runs at once up to its first wait. Scaled waits count game time, so they stand still
// while the time scale is 0. A routine ends when it returns, when it is stopped, when its
// component is destroyed and when its object is deactivated. Routines are resumed once a frame,
// after the per-frame callbacks.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace kd {

class Routine {
public:
    enum class WaitKind { None, NextFrame, ScaledSeconds, UnscaledSeconds, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;  // target game time (scaled or unscaled, by kind)
        std::function<bool()> predicate;
        uint64_t frameRequested = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    /// Hands the coroutine over to the runner.
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

/// Identifies a started routine so it can be stopped; 0 is "none".
using RoutineId = uint64_t;

namespace detail {
struct WaitAwaiter {
    Routine::WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

/// What a routine can wait for.
struct Wait {
    /// `s` seconds of scaled game time (stands still while the time scale is 0).
    static detail::WaitAwaiter seconds(float s) {
        return {Routine::WaitKind::ScaledSeconds, static_cast<double>(s), {}};
    }
    /// `s` seconds of real time, whatever the time scale.
    static detail::WaitAwaiter realSeconds(float s) {
        return {Routine::WaitKind::UnscaledSeconds, static_cast<double>(s), {}};
    }
    /// Until the next frame's routine pass.
    static detail::WaitAwaiter nextFrame() { return {Routine::WaitKind::NextFrame, 0, {}}; }
    /// Until `pred` returns true, checked once a frame.
    static detail::WaitAwaiter until(std::function<bool()> pred) {
        return {Routine::WaitKind::Until, 0, std::move(pred)};
    }
};

}  // namespace kd
