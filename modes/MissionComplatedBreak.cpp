#include "modes/MissionComplatedBreak.h"

#include "platform/scene/TypeRegistry.h"

int MissionComplatedBreak::collectNumber = 0;

KD_COMPONENT(MissionComplatedBreak) {
    t.staticField("collectNumber", &MissionComplatedBreak::collectNumber);
}
