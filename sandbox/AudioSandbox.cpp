/*
 * Plays synthesized clips through two audio sources and writes what was played to a label. The
 * engine and horn buttons step a wrapped index, build a clip name from it and hand that to the
 * loop or one-shot path, then replace the bare name on the label with a description. The remaining
 * handlers adjust the sources or the global listener directly.
 */
#include "sandbox/AudioSandbox.h"

#include "platform/audio/AudioListener.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/audio/SoundSynth.h"

namespace {
// Adding n before the second remainder keeps negative steps in range: wrap(-1, 5) gives (-1 + 5) %
// 5 = 4.
int wrap(int i, int n) { return ((i % n) + n) % n; }
}  // namespace

void AudioSandbox::show(const std::string& text) {
    if (label) label->text = text;
}

void AudioSandbox::Engine(int step) {
    // From the unplayed -1, a step back lands on 0 instead of -2, which would wrap to the
    // second-last engine; a step forward reaches 0 by plain addition.
    engineIndex = wrap(engineIndex < 0 && step < 0 ? 0 : engineIndex + step, kd::AudioClips::kEngines);
    const std::string clip = "engine_" + std::to_string(engineIndex);
    Loop(clip);
    // Must follow Loop, whose own show would otherwise overwrite the description with the bare
    // clip name.
    show(clip + ": " + kd::AudioClips::describe(clip));
}

void AudioSandbox::Horn(int step) {
    hornIndex = wrap(hornIndex < 0 && step < 0 ? 0 : hornIndex + step, kd::AudioClips::kHorns);
    const std::string clip = "horn_" + std::to_string(hornIndex);
    Shot(clip);
    show(clip + ": " + kd::AudioClips::describe(clip));
}

void AudioSandbox::Loop(const std::string& clip) {
    if (!loopSource) return;
    loopSource->clip = clip;
    loopSource->loop = true;
    loopSource->play();
    playing = clip;
    show(clip);
}

void AudioSandbox::Shot(const std::string& clip) {
    if (!shotSource) return;
    shotSource->playOneShot(clip);
    show(clip);
}

void AudioSandbox::Revs(float pitch) {
    if (loopSource) loopSource->setPitch(pitch);
}

void AudioSandbox::Echo(bool on) {
    if (loopSource) loopSource->echo = on;
    if (shotSource) shotSource->echo = on;
}

void AudioSandbox::Exhaust(bool on) {
    if (!loopSource) return;
    if (on)
        loopSource->enableHighPass(400, 10);
    else
        loopSource->disableHighPass();
}

// Acts on the listener rather than on either source, so this handler needs no reference set.
void AudioSandbox::Pause(bool on) { kd::AudioListener::setPause(on); }

void AudioSandbox::Stop() {
    if (loopSource) loopSource->stop();
    playing.clear();
    show("stopped");
}

KD_COMPONENT(AudioSandbox) {
    t.field("loopSource", &AudioSandbox::loopSource);
    t.field("shotSource", &AudioSandbox::shotSource);
    t.field("label", &AudioSandbox::label);
    t.field("engineIndex", &AudioSandbox::engineIndex);
    t.field("hornIndex", &AudioSandbox::hornIndex);
    t.field("playing", &AudioSandbox::playing);
    t.handler("Engine", &AudioSandbox::Engine);
    t.handler("Horn", &AudioSandbox::Horn);
    t.handler("Loop", &AudioSandbox::Loop);
    t.handler("Shot", &AudioSandbox::Shot);
    t.handler("Revs", &AudioSandbox::Revs);
    t.handler("Echo", &AudioSandbox::Echo);
    t.handler("Exhaust", &AudioSandbox::Exhaust);
    t.handler("Pause", &AudioSandbox::Pause);
    t.handler("Stop", &AudioSandbox::Stop);
}
