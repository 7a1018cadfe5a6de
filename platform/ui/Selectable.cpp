/*
 * Tracks whether a widget is held: a press sets the flag, a release clears it, and disabling a
 * held widget releases it through EventSystem.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/EventSystem.h"

namespace kd {

void Selectable::pointerDown(int, Vec2) { pressed_ = true; }
void Selectable::pointerUp(int, Vec2, bool) { pressed_ = false; }
void Selectable::pointerDrag(int, Vec2, Vec2) {}

void Selectable::onDisable() {
    if (pressed_) EventSystem::releaseWidget(*this);
}

KD_COMPONENT(Selectable) { t.field("interactable", &Selectable::interactable); }

}  // namespace kd
