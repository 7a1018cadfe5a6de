#pragma once
// The sound card: plays the scene's AudioSources through OpenAL Soft. The sources are state
// (platform/audio/AudioSource.h); once a frame `update` mirrors every live source into an AL source:
// clip, volume, pitch, loop, place, echo and high-pass, and its play / stop / pause changes,
// plus the listener and the master volume and pause of AudioListener.
//
// Without a device (`open` returns null) the game runs silent; nothing else changes.
//
// Decisions:
// - Sources are found through AudioSource::live(), the list of enabled sources, not by walking
//   the scene. A source gone from it (disabled or destroyed) is stopped.
// - AL sources are pooled and capped at kMaxVoices; a sound that finds none is dropped quietly.
// - Echo goes through one EFX echo effect in an auxiliary slot; its delay and decay follow the
//   first live source with the echo on.
// - High-pass: EFX's filter has no cut-off or resonance, so the clip is filtered by the game's
//   own biquad once per clip / cut-off / resonance and the filtered copy is played instead.

#include <memory>
#include <string>

namespace kd {

class Scene;

class AudioDevice {
public:
    /// AL sources in use at most: loops, one-shots and everything else together.
    static constexpr int kMaxVoices = 32;

    /// Opens the default output. Null, with `error` set, when there is none.
    static std::unique_ptr<AudioDevice> open(std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Once a frame, after the engine's frame.
    void update(Scene& scene);

    struct Stats {
        int voices = 0;        ///< AL sources playing or paused for sources
        int oneShots = 0;      ///< AL sources playing one-shots
        int buffers = 0;       ///< clips uploaded, filtered copies included
        int dropped = 0;       ///< sounds that found no AL source or no clip, since opening
        bool echo = false;     ///< the echo effect is available
    };
    Stats stats() const;
    /// The device's name as OpenAL reports it.
    std::string name() const;

private:
    struct Impl;
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kd
