/*
 * Refills the time bar when an object tagged Player drives in, then moves the pickup to a freshly
 * drawn slot. start finds the bar and places the pickup; onTriggerEnter fires once per visit,
 * because next stays false until onTriggerExit sees the last collider pair leave.
 */
#include "modes/AddTime.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"

void AddTime::onDisable() {
    // Pairs left over here would keep inside_ from emptying later, and an exit could not set next
    // again.
    inside_.clear();
    next = true;
}

void AddTime::start() {
    next = true;
    time_ = kd::Engine::current().scene().find("timeBar");
    timeBar = time_ ? time_->getComponent<kd::Image>() : nullptr;
    if (pos.size() != kSlots)
        kd::Log::warning("AddTime on " + gameObject().name() + ": " + std::to_string(pos.size()) +
                         " slots in pos, expected 4; the pickup stays where it is");
    rnd = kd::Random::range(0, kSlots - 1);
    moveTo(rnd);
}

void AddTime::onTriggerEnter(const kd::TriggerContact& contact) {
    if (!contact.other || !contact.other->compareTag("Player")) return;
    // Counted before the test of next, so a second collider entering after the refill is still
    // matched by its exit.
    inside_.enter(contact.other);
    if (!next) return;
    if (kd::Image* bar = timeBar.get()) bar->setFillAmount(1);
    rnd2 = kd::Random::range(0, kSlots - 1);
    // With rnd 1, a draw of 1 gives slot 4 - 1 - 1 = 2, while a draw of 3 stays 3.
    moveTo(slotAfter(rnd, rnd2));
    next = false;
}

void AddTime::onTriggerExit(const kd::TriggerContact& contact) {
    if (!contact.other || !contact.other->compareTag("Player")) return;
    inside_.leave(contact.other);
    if (inside_.empty()) next = true;
}

void AddTime::moveTo(int slot) {
    if (pos.size() != kSlots || slot < 0 || slot >= kSlots) return;
    transform().setPosition(pos[static_cast<std::size_t>(slot)]);
}

KD_COMPONENT(AddTime) {
    t.field("pos", &AddTime::pos);
    t.field("timeBar", &AddTime::timeBar);
    t.field("time_", &AddTime::time_);
    t.field("rnd", &AddTime::rnd);
    t.field("rnd2", &AddTime::rnd2);
    t.field("next", &AddTime::next);
}
