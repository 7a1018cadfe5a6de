/*
 * Binds the level time to its field name and takes the object away on the player's touch.
 */
#include "levels/DestroyPin.h"

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void DestroyPin::onTriggerEnter(const kd::TriggerContact& contact) {
    if (contact.other && contact.other->compareTag("Player"))
        kd::Engine::current().destroy(&gameObject());
}

KD_COMPONENT(DestroyPin) {
    t.field("timer", &DestroyPin::timer);
}
