#include "modes/Level_Ramps.h"

#include "platform/scene/TypeRegistry.h"

int Level_Ramps::selectedLeveL_ramps = -1;

KD_COMPONENT(Level_Ramps) { t.staticField("selectedLeveL_ramps", &Level_Ramps::selectedLeveL_ramps); }
