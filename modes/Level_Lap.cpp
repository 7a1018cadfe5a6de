#include "modes/Level_Lap.h"

#include "platform/scene/TypeRegistry.h"

int Level_Lap::selectedLeveL_lap = -1;

KD_COMPONENT(Level_Lap) { t.staticField("selectedLeveL_lap", &Level_Lap::selectedLeveL_lap); }
