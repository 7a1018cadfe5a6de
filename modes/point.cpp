/*
 * Counts passes in a static counter and tells the scene's Checkpoint about each one. `next` is the
 * latch between the two trigger methods: a counted enter lowers it, and the exit that empties
 * inside_ raises it again, as do start() and onDisable().
 */
#include "modes/point.h"

#include "modes/Checkpoint.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

int point::point_number = 0;

void point::onEnable() {
    cp = kd::Engine::current().scene().findObjectOfType<Checkpoint>();
}

void point::onDisable() {
    // A switched-off gate hears no leaves: the car is outside when it comes back.
    inside_.clear();
    next = true;
}

void point::start() {
    point_number = 0;
    cp = kd::Engine::current().scene().findObjectOfType<Checkpoint>();
    next = true;
}

void point::onTriggerEnter(const kd::TriggerContact& contact) {
    if (!contact.other || !contact.other->compareTag("Player")) return;
    // Recorded even while the latch is down; otherwise the exit of the first collider would empty
    // the set with others still in the gate.
    inside_.enter(contact.other);
    if (!next) return;
    ++point_number;
    if (Checkpoint* chain = cp.get()) chain->NextPoint();
    next = false;
}

void point::onTriggerExit(const kd::TriggerContact& contact) {
    if (!contact.other || !contact.other->compareTag("Player")) return;
    inside_.leave(contact.other);
    if (inside_.empty()) next = true;
}

KD_COMPONENT(point) {
    t.field("cp", &point::cp);
    t.field("next", &point::next);
    t.staticField("point_number", &point::point_number);
}
