#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

namespace {
float gVolume = 1;
bool gPause = false;
// Enabled listeners in the order they became active; the first one is heard.
std::vector<AudioListener*>& listeners() {
    static std::vector<AudioListener*> v;
    return v;
}
}  // namespace

// Scripts and the registry write the static directly, so the value is kept in range on the way
// out too (NaN from code reads as silence).
float AudioListener::volume() { return gVolume >= 0 ? (gVolume <= 1 ? gVolume : 1.0f) : 0.0f; }
void AudioListener::setVolume(float v) { gVolume = math::clamp01(v); }
bool AudioListener::pause() { return gPause; }
void AudioListener::setPause(bool paused) { gPause = paused; }
AudioListener* AudioListener::active() { return listeners().empty() ? nullptr : listeners().front(); }

void AudioListener::resetGlobals() {
    gVolume = 1;
    gPause = false;
}

// A listener destroyed without being disabled first must not stay in the list.
AudioListener::~AudioListener() { onDisable(); }

void AudioListener::onEnable() { listeners().push_back(this); }

void AudioListener::onDisable() {
    auto& v = listeners();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

KD_COMPONENT(AudioListener) {
    kd::addStatic(t.type(), "volume", &gVolume);
    kd::addStatic(t.type(), "pause", &gPause);
}

}  // namespace kd
