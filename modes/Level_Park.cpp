#include "modes/Level_Park.h"

#include "platform/scene/TypeRegistry.h"

int Level_Park::selectedLeveL_park = -1;

KD_COMPONENT(Level_Park) { t.staticField("selectedLeveL_park", &Level_Park::selectedLeveL_park); }
