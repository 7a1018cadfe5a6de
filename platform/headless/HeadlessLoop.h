#pragma once
// The loop without a window: frames of a fixed frame time, either as fast as possible
// (deterministic runs, scripts) or paced to real time (a game left running with no window).

#include <cstdint>
#include <functional>

#include "platform/script/ScriptRunner.h"

namespace kd {

class Engine;

class HeadlessLoop : public FrameDriver {
public:
    explicit HeadlessLoop(Engine& engine) : engine_(engine) {}

    void runFrame(double dt) override;
    /// `count` frames of `dt` seconds each, back to back.
    void runFrames(uint64_t count, double dt);
    /// Frames of `dt` seconds, each started on the real-time clock's beat, until `stop` returns
    /// true or the game asks to quit (checked before every frame). A loop that falls behind by
    /// more than a few frames skips ahead instead of running a burst to catch up.
    void runPaced(double dt, const std::function<bool()>& stop);

    uint64_t framesRun() const { return frames_; }

private:
    Engine& engine_;
    uint64_t frames_ = 0;
};

}  // namespace kd
