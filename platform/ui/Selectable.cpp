#include "platform/ui/Selectable.h"

#include "platform/scene/TypeRegistry.h"

namespace kd {

void Selectable::pointerDown(int, Vec2) { pressed_ = true; }
void Selectable::pointerUp(int, Vec2, bool) { pressed_ = false; }
void Selectable::pointerDrag(int, Vec2, Vec2) {}

KD_COMPONENT(Selectable) { t.field("interactable", &Selectable::interactable); }

}  // namespace kd
