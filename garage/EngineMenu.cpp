/*
 * Previews engine sounds: start() finds the audio source on this object, and the "PlayEngines"
 * handler looks the pressed item up in DataEngine and plays its clip there.
 */
#include "garage/EngineMenu.h"

#include "garage/DataEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void EngineMenu::start() { engineSource = gameObject().getComponent<kd::AudioSource>(); }

void EngineMenu::PlayEngines(int i) {
    kd::AudioSource* s = engineSource.get();
    DataEngine* data = dataEngine.get();
    // A missing source or list, or an index outside the list, leaves the current clip untouched.
    if (!s || !data || i < 0 || static_cast<std::size_t>(i) >= data->engines.size()) return;
    s->clip = data->engines[static_cast<std::size_t>(i)];
    s->playOneShot(s->clip);
}

KD_COMPONENT(EngineMenu) {
    t.field("dataEngine", &EngineMenu::dataEngine);
    t.field("engineSource", &EngineMenu::engineSource);
    t.handler("PlayEngines", &EngineMenu::PlayEngines);
}
