/*
 * Lets scene events show, hide or flip the component's own object by handler name.
 */
#include "platform/scene/Activation.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

void Activation::SetActive(bool active) { gameObject().setActive(active); }

// Reads the object's own flag, so two calls restore it.
void Activation::Toggle() { gameObject().setActive(!gameObject().activeSelf()); }

KD_COMPONENT(Activation) {
    t.handler("SetActive", &Activation::SetActive);
    t.handler("Show", &Activation::Show);
    t.handler("Hide", &Activation::Hide);
    t.handler("Toggle", &Activation::Toggle);
}

}  // namespace kd
