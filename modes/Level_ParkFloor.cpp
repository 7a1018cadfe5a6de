#include "modes/Level_ParkFloor.h"

#include "platform/scene/TypeRegistry.h"

int Level_ParkFloor::selectedLeveL_parkfloor = -1;

KD_COMPONENT(Level_ParkFloor) { t.staticField("selectedLeveL_parkfloor", &Level_ParkFloor::selectedLeveL_parkfloor); }
