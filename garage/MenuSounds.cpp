/*
 * Keeps the live component in one file-level handle, so code anywhere can ask for a cue through
 * the static play without holding a reference. start claims the handle, sets the music going and
 * hooks button clicks to the tap cue; onDestroy releases both. With no live component or no
 * effects source, a cue is dropped silently.
 */
#include "garage/MenuSounds.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace {
kd::Ref<MenuSounds> gLive;
}

MenuSounds* MenuSounds::instance() { return gLive.get(); }

void MenuSounds::play(Cue cue) {
    if (MenuSounds* s = gLive.get()) s->playCue(cue);
}

void MenuSounds::playCue(Cue cue) {
    kd::AudioSource* fx = effects.get();
    if (!fx) return;
    const std::string& clip = cue == Cue::Click  ? clickClip
                              : cue == Cue::Open ? openClip
                              : cue == Cue::Close ? closeClip
                                                  : coinClip;
    // The tap sits under the louder cues: a press that opens a panel is heard as its swoosh.
    fx->playOneShot(clip, cue == Cue::Click ? 0.6f : 1.0f);
}

float MenuSounds::musicGain() const {
    const kd::AudioSource* m = music.get();
    if (!m || !m->isPlaying() || m->mute) return 0;
    return kd::AudioListener::volume() * m->volume;
}

void MenuSounds::start() {
    gLive = this;
    if (kd::AudioSource* m = music.get()) {
        // A clip set in the scene wins; the name here is only the fallback for an empty one.
        m->clip = m->clip.empty() ? "music" : m->clip;
        m->loop = true;
        m->setVolume(std::clamp(musicVolume, 0.0f, 1.0f));
        if (!m->isPlaying()) m->play();
    }
    kd::Button::setClickObserver([](kd::Button&) { MenuSounds::play(Cue::Click); });
}

void MenuSounds::onDestroy() {
    // If another instance has started since, the handle and the observer belong to it, and this
    // one must leave them alone.
    if (gLive.get() == this || !gLive) {
        gLive = kd::Ref<MenuSounds>();
        kd::Button::setClickObserver({});
    }
}

KD_COMPONENT(MenuSounds) {
    t.field("music", &MenuSounds::music);
    t.field("effects", &MenuSounds::effects);
    t.field("musicVolume", &MenuSounds::musicVolume);
    t.field("clickClip", &MenuSounds::clickClip);
    t.field("openClip", &MenuSounds::openClip);
    t.field("closeClip", &MenuSounds::closeClip);
    t.field("coinClip", &MenuSounds::coinClip);
}
