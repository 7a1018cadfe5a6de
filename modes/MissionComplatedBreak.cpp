/*
 * Turns collision events into a count of separate hits, with touching_ deciding whether a contact
 * is new.
 */
#include "modes/MissionComplatedBreak.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

int MissionComplatedBreak::collectNumber = 0;

void MissionComplatedBreak::onDisable() {
    // Without this, an object touched at the moment of disabling could still pass for touched
    // later, and its next hit would not count.
    touching_.clear();
}

void MissionComplatedBreak::onCollisionEnter(const kd::Collision& collision) {
    if (!collision.other || !collision.other->compareTag("break")) return;
    if (touching_.enter(collision.other)) ++collectNumber;
}

void MissionComplatedBreak::onCollisionExit(const kd::Collision& collision) {
    touching_.leave(collision.other);
}

KD_COMPONENT(MissionComplatedBreak) {
    t.staticField("collectNumber", &MissionComplatedBreak::collectNumber);
}
