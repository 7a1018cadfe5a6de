#include "modes/Level_Cp.h"

#include "platform/scene/TypeRegistry.h"

int Level_Cp::selectedLeveL_cp = -1;

KD_COMPONENT(Level_Cp) { t.staticField("selectedLeveL_cp", &Level_Cp::selectedLeveL_cp); }
