/*
 * Steps the engine on the calling thread; batch and paced runs both go through runFrame, so
 * frames_ counts them all.
 */
#include "platform/headless/HeadlessLoop.h"

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"

namespace kd {

void HeadlessLoop::runFrame(double dt) {
    engine_.frame(dt);
    ++frames_;
}

void HeadlessLoop::runFrames(uint64_t count, double dt) {
    for (uint64_t i = 0; i < count; ++i) runFrame(dt);
}

void HeadlessLoop::runPaced(double dt, const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    const auto beat =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
    auto next = Clock::now();
    while (!stop() && !engine_.quitRequested()) {
        runFrame(dt);
        // Counted from the previous beat, not from now, so frame cost and late wake-ups don't add
        // up to drift.
        next += beat;
        auto now = Clock::now();
        // At dt 0.02, a lag up to 80 ms is made up through sleeps that return at once; past that,
        // the missed beats are dropped.
        if (now > next + 4 * beat) next = now;  // fell behind: do not run a burst of frames
        std::this_thread::sleep_until(next);
    }
}

}  // namespace kd
