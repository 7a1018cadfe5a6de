/*
 * Draws a number when the component is created and activates the text at that index.
 */
#include "freeroam/LoadingMassages.h"

#include "platform/scene/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"

struct LoadingMassagesAccess {
    static int* rnd(LoadingMassages& m) { return &m.rnd; }
};

void LoadingMassages::onCreate() {
    rnd = kd::Random::range(0, 8);
    // A list too short for the number shows no tip, yet drawn() still reports the number.
    if (rnd >= 0 && static_cast<std::size_t>(rnd) < massageText.size())
        if (kd::Text* t = massageText[static_cast<std::size_t>(rnd)].get()) t->gameObject().setActive(true);
}

KD_COMPONENT(LoadingMassages) {
    t.field("massageText", &LoadingMassages::massageText);
    t.fieldAt("rnd", &LoadingMassagesAccess::rnd);
}
