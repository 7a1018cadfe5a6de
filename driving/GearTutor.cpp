/*
 * Keeps a dismissed hint hidden through a saved flag that onPressButton writes and onEnable
 * checks.
 */
#include "driving/GearTutor.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"

namespace {
constexpr int kDismissed = 1;
}

void GearTutor::onEnable() {
    // An empty key skips the lookup, so such a hint shows again when next enabled.
    if (!prefsName.empty() && kd::savedStore().getInt(prefsName, 0) == kDismissed)
        gameObject().setActive(false);
}

void GearTutor::onPressButton() {
    if (prefsName.empty())
        kd::Log::warning(gameObject().path() +
                         ": GearTutor.prefsName is empty: the dismissal is not remembered");
    else
        kd::savedStore().setInt(prefsName, kDismissed);
    // Runs with or without a key.
    gameObject().setActive(false);
}

KD_COMPONENT(GearTutor) {
    t.field("prefsName", &GearTutor::prefsName);
    t.handler("onPressButton", &GearTutor::onPressButton);
}
