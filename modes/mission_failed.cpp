/*
 * Raises a static flag when a trigger contact tagged "fail" arrives; in this class only start()
 * lowers it again, and leaving the zone does not.
 */
#include "modes/mission_failed.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

bool mission_failed::m_failed = false;

void mission_failed::start() {
    m_failed = false;
}

void mission_failed::onTriggerEnter(const kd::TriggerContact& contact) {
    if (contact.other && contact.other->compareTag("fail")) m_failed = true;
}

KD_COMPONENT(mission_failed) {
    t.staticField("m_failed", &mission_failed::m_failed);
}
