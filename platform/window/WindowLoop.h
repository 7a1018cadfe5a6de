#pragma once
// The loop with a window: each frame reads the window's events into the input state, runs the
// engine's frame, draws the 3D scene, the interface and the immediate-mode drawing, plays the
// sound, and shows the picture. Scripts drive it frame by frame with their fixed frame time, as
// they drive the headless loop; a player's run is paced by vsync and a frame cap.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/core/Result.h"
#include "platform/script/ScriptRunner.h"
#include "platform/core/Texture.h"
#include "platform/window/RedrawGate.h"

namespace kd {

class Engine;
class GlWindow;
class SdlInput;
class AudioDevice;
class FramePacing;

struct WindowLoopSettings {
    int fpsCap = 60;     ///< frames per second at most in a player's run; 0 = no cap
    bool stats = false;  ///< keep frame times (stats()) and print the statistics at exit
    /// The 3D view's size as a fraction of the window's, 0.25..1; 0 = automatic (smaller on a
    /// software renderer, see RenderScale::choose). The interface is always drawn at full size.
    float renderScale = 0;
    /// Smoothing of the 3D view's edges: 1 on, 0 off, -1 automatic (on with a GPU, where it costs
    /// nothing; off on a software renderer, where it costs about 13 ms a frame on two cores).
    int antialias = -1;
};

/// Frame times of a run, for `--stats`.
struct FrameStats {
    uint64_t frames = 0;
    double medianMs = 0;       ///< frame interval, start to start
    double p99Ms = 0;
    double fps = 0;            ///< frames over the run's wall time
    double medianWorkMs = 0;   ///< time spent in a frame (update, drawing, swap), not waiting
    double firstFrameSeconds = 0;  ///< from process start to the first frame shown
    double peakMemoryMb = 0;   ///< peak resident memory of the process
};

class WindowLoop : public FrameDriver {
public:
    WindowLoop(Engine& engine, GlWindow& window, const WindowLoopSettings& settings);
    ~WindowLoop() override;

    /// One frame of `dt` seconds: events, engine frame, drawing, sound, swap.
    void runFrame(double dt) override;
    /// A player's run: real frame times, paced, until the window closes or `stop` says so.
    void run(const std::function<bool()>& stop);
    /// Frames run so far (a player's run does not draw every one of them).
    uint64_t framesRun() const { return frames_; }
    /// Frames drawn and shown so far.
    uint64_t framesDrawn() const { return drawn_; }
    /// False once the player closed the window.
    bool open() const { return open_; }

    /// Draws the current state again (no engine frame) and reads the picture back, first row
    /// at the top.
    TextureRef capture();
    /// Draws and writes a PNG file.
    [[nodiscard]] Result<void> saveScreenshot(const std::string& file);

    FrameStats stats() const;
    void printStats() const;

    /// Installs the window's script commands: `screenshot FILE.png` and `expect pixel`. They go
    /// with the loop: once it is gone they stop a script, saying they need a window.
    void installScriptCommands();

private:
    void draw();
    void onF12();
    /// The engine's frame and the sound, without drawing.
    void step(double dt);
    /// Draws and shows the picture.
    void present();

    Engine& engine_;
    GlWindow& window_;
    WindowLoopSettings settings_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<AudioDevice> audio_;
    bool open_ = true;
    bool commandsInstalled_ = false;
    uint64_t frames_ = 0;
    uint64_t drawn_ = 0;
    RedrawGate redraw_;                    // a player's run draws only frames that changed
    std::vector<float> intervalsMs_;
    std::vector<float> workMs_;
    double firstFrameSeconds_ = -1;
    double runStart_ = 0, lastFrameStart_ = 0;
    Ref<FramePacing> pacing_;               // the scene's, found again after each load
    uint64_t pacingLoad_ = ~uint64_t(0);    // the engine's load count it was found at
};

/// Seconds since the process started (from the kernel's start time of the process).
double secondsSinceProcessStart();

}  // namespace kd
