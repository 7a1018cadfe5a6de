#pragma once
// Frame and physics time of the running engine.

#include <cstdint>

namespace kd {

struct GameTime {
    double time = 0;          ///< s of scaled game time since start
    double unscaledTime = 0;  ///< s of real frame time since start
    double fixedTime = 0;     ///< s of physics time since start
    float deltaTime = 0;      ///< s, scaled, of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;               ///< 0 stops physics, scaled time and scaled waits
    float fixedDeltaTime = 0.02f;      ///< s per physics step
    float maximumDeltaTime = 1.0f / 3;  ///< s; longer frames are cut to this for the physics clock
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double accumulator = 0;
};

/// The running engine's clock, as components read it.
class Time {
public:
    /// Scaled seconds of this frame; inside fixedUpdate, the physics step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();  ///< scaled seconds since start
    static double timeAsDouble();
    static float unscaledTime();
    static float timeScale();
    static void setTimeScale(float s);  ///< negative values are taken as 0
    static uint64_t frameCount();
};

}  // namespace kd
