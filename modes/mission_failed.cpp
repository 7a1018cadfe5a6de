#include "modes/mission_failed.h"

#include "platform/scene/TypeRegistry.h"

bool mission_failed::m_failed = false;

KD_COMPONENT(mission_failed) {
    t.staticField("m_failed", &mission_failed::m_failed);
}
