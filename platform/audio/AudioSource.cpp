/*
 * Keeps each source's playback state and the list of live sources that an audio backend works
 * from; no sound is made here. onEnable gives the source a serial and adds it to the shared list,
 * and onDisable or the destructor takes it out again. In between, the play, stop and pause calls
 * only change flags and counters, while one-shots wait in a queue until takeOneShots empties it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

namespace {
std::vector<AudioSource*>& liveSources() {
    static std::vector<AudioSource*> v;
    return v;
}
uint64_t gNextSerial = 1;
}  // namespace

const std::vector<AudioSource*>& AudioSource::live() { return liveSources(); }

void AudioSource::setVolume(float v) { volume = math::clamp01(v); }

void AudioSource::setPitch(float p) { pitch = math::clamp(p, -3.0f, 3.0f); }

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    ++stopCount_;
}

void AudioSource::markEnded() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (serial_ == 0 || clipName.empty()) return;
    // A full queue drops its oldest entry: with eight waiting, a ninth pushes out the first and
    // entries 2 to 9 remain.
    if (oneShots_.size() >= kMaxPendingOneShots) oneShots_.erase(oneShots_.begin());
    oneShots_.push_back({clipName, std::max(0.0f, volumeScale)});
}

std::vector<AudioSource::OneShot> AudioSource::takeOneShots() {
    std::vector<OneShot> out;
    out.swap(oneShots_);
    return out;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::enableHighPass(float cutoffHz, float resonance) {
    // Settings count only on the first call: after 800 Hz, a later call with 2000 Hz just switches
    // the filter on, still at 800.
    if (!hasHighPass) {
        hasHighPass = true;
        highPassCutoff = cutoffHz;
        highPassResonance = resonance;
    }
    highPass = true;
}

void AudioSource::onEnable() {
    // Scene data may hold anything; keep the backend's view in range.
    setVolume(volume);
    setPitch(pitch);
    // A non-zero serial means already listed, so a repeated onEnable cannot add the source twice.
    if (serial_ == 0) {
        serial_ = gNextSerial++;
        liveSources().push_back(this);
    }
    if (playOnAwake) play();
}

// A deactivated object falls silent; it does not resume by itself.
void AudioSource::onDisable() {
    stop();
    oneShots_.clear();
    if (serial_ != 0) {
        auto& v = liveSources();
        // This changes the very vector that live() returns, so disabling a source while looping
        // over live() invalidates the loop's iterators.
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        serial_ = 0;
    }
}

// A source destroyed without being disabled first must not stay in the worklist.
AudioSource::~AudioSource() {
    if (serial_ != 0) {
        auto& v = liveSources();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

KD_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip);
    // Bound to the member itself, bypassing setVolume, which is why onEnable clamps: a loaded 1.5
    // becomes 1.
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.field("echo", &AudioSource::echo);
    t.field("echoDelay", &AudioSource::echoDelay);
    t.field("echoDecay", &AudioSource::echoDecay);
    t.field("hasHighPass", &AudioSource::hasHighPass);
    t.field("highPass", &AudioSource::highPass);
    t.field("highPassCutoff", &AudioSource::highPassCutoff);
    t.field("highPassResonance", &AudioSource::highPassResonance);
    t.handler("Play", &AudioSource::play);
    t.handler("Stop", &AudioSource::stop);
    t.handler("Pause", &AudioSource::pause);
    t.handler("UnPause", &AudioSource::unPause);
    // Default arguments are not part of a member pointer's type, hence the one-argument wrapper.
    t.handler("PlayOneShot", &AudioSource::playOneShotOf);
}

}  // namespace kd
