/*
 * Keeps the playback state of a sound source as plain flags and settings, which a backend reads.
 * play(), stop(), pause() and unPause() move playing_ and paused_ between their states, and the
 * registry offers the same four to handler bindings.
 */
#include "platform/AudioSource.h"

#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace kd {

void AudioSource::setVolume(float v) { volume = math::clamp01(v); }

void AudioSource::setPitch(float p) { pitch = math::clamp(p, -3.0f, 3.0f); }

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    // Counts every start, so a second play() during playback shows up although playing_ does not
    // change.
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::pause() {
    // A stopped source ignores the pause, so a later unPause() has nothing to resume.
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::enableHighPass(float cutoffHz, float resonance) {
    // The arguments count only when there is no filter yet. If scene data or an earlier call set
    // one up, its cutoff and resonance stay and it is just switched on.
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
    if (playOnAwake) play();
}

// A deactivated object falls silent; it does not resume by itself.
void AudioSource::onDisable() { stop(); }

KD_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip);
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
}

}  // namespace kd
