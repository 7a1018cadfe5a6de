#pragma once
// A sound on an object, as state: which clip, how loud, how high, looped or not, and whether it
// plays. The audio backend reads these every frame and plays them; without one (headless runs)
// the state still moves exactly as it would, so the game and its tests see the same thing.
//
// Clips are synthesized (platform/audio/SoundSynth.h) and named: "engine_0" .. "engine_18",
// "horn_0" .. "horn_14", "indicator", "skid", "wind", "impact", "wiper", "music"; "engine_loop" and
// "horn" stand for the first engine and horn.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace kd {

class AudioSource : public Component {
public:
    // ---- set in the scene ----
    std::string clip;          ///< name of a synthesized clip; empty plays nothing
    float volume = 1;          ///< 0..1 (values outside are clamped on write through setVolume)
    float pitch = 1;           ///< playback-rate factor, 1 = as recorded; clamped to -3..3
    bool loop = false;
    bool playOnAwake = true;   ///< starts playing each time the source becomes active
    bool mute = false;
    float spatialBlend = 0;    ///< 0 = flat (2D) .. 1 = fully positioned (3D)
    float minDistance = 1;     ///< m; full loudness inside it when spatial
    float maxDistance = 500;   ///< m; no further attenuation beyond it

    // Effects on this source. The echo zones of the maps switch the echo; exhaust kits add a
    // high-pass filter.
    bool echo = false;
    float echoDelay = 0.3f;     ///< s
    float echoDecay = 0.5f;     ///< 0..1, loudness kept by each repeat
    bool hasHighPass = false;   ///< the filter exists on this source
    bool highPass = false;      ///< the filter is switched on (needs hasHighPass)
    float highPassCutoff = 5000;   ///< Hz
    float highPassResonance = 1;   ///< Q, 1..10

    void setVolume(float v);
    void setPitch(float p);

    /// Starts from the beginning (or resumes a paused source from the beginning: as Play does).
    void play();
    /// Stops and rewinds.
    void stop();
    /// Holds the position; `unPause` carries on from it.
    void pause();
    void unPause();
    /// Playing and not paused. A non-looping clip stays "playing" until stopped: the backend
    /// stops it at its end, since only it knows the clip's length.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    /// Adds a high-pass filter when there is none yet, with the given settings, and switches it
    /// on; a filter that exists keeps its settings.
    void enableHighPass(float cutoffHz, float resonance);
    void disableHighPass() { highPass = false; }

    /// Times play() was called, for backends that restart one-shot clips.
    int playCount() const { return playCount_; }
    /// Times stop() was called (also by deactivation); one-shots started before a stop end with it.
    int stopCount() const { return stopCount_; }

    /// A sound played once over whatever the source plays, without stopping it; several may
    /// overlap. It takes the source's place, pitch and effects, at volume x `volumeScale`.
    struct OneShot {
        std::string clip;
        float volumeScale = 1;
    };
    /// Queues a one-shot for the backend. Ignored while the source is not active and enabled.
    /// Headless runs have no backend to take them: the queue keeps the last kMaxPendingOneShots.
    void playOneShot(const std::string& clipName, float volumeScale = 1);
    /// playOneShot at full volume scale, for scene buttons and scripts ("PlayOneShot").
    void playOneShotOf(const std::string& clipName) { playOneShot(clipName); }
    static constexpr std::size_t kMaxPendingOneShots = 8;
    const std::vector<OneShot>& pendingOneShots() const { return oneShots_; }
    /// Hands the queued one-shots to the backend and empties the queue.
    std::vector<OneShot> takeOneShots();

    /// The backend's report that a non-looping clip played to its end: the source stops, as if
    /// stop() had been called, except that one-shots play on.
    void markEnded();

    /// Every active and enabled source, in the order they became so (the backend's worklist).
    static const std::vector<AudioSource*>& live();
    /// A number given anew each time the source becomes active and enabled, never reused, so a
    /// backend can tell a new source from a gone one at the same address.
    uint64_t serial() const { return serial_; }

    ~AudioSource() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    int playCount_ = 0;
    int stopCount_ = 0;
    uint64_t serial_ = 0;  ///< 0 while not live
    std::vector<OneShot> oneShots_;
};

}  // namespace kd
