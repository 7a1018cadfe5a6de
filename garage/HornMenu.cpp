/*
 * Finds the object's audio source at start and, when a horn item is pressed, checks the index
 * against the horn list before it swaps the clip and plays it, so a bad index changes nothing.
 */
#include "garage/HornMenu.h"

#include "garage/DataHorn.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void HornMenu::start() { hornSource = gameObject().getComponent<kd::AudioSource>(); }

void HornMenu::PlayHorns(int i) {
    kd::AudioSource* s = hornSource.get();
    DataHorn* data = dataHorn.get();
    if (!s || !data || i < 0 || static_cast<std::size_t>(i) >= data->horns.size()) return;
    s->clip = data->horns[static_cast<std::size_t>(i)];
    s->playOneShot(s->clip);
}

KD_COMPONENT(HornMenu) {
    t.field("dataHorn", &HornMenu::dataHorn);
    t.field("hornSource", &HornMenu::hornSource);
    t.handler("PlayHorns", &HornMenu::PlayHorns);
}
