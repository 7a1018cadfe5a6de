/*
 * Sets Finish once an object tagged Player enters the trigger; leaving the trigger does not take
 * it back.
 */
#include "modes/Finish_Collision.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

bool Finish_Collision::Finish = false;

void Finish_Collision::onTriggerEnter(const kd::TriggerContact& contact) {
    if (contact.other && contact.other->compareTag("Player")) Finish = true;
}

KD_COMPONENT(Finish_Collision) {
    t.staticField("Finish", &Finish_Collision::Finish);
}
