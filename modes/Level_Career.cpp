#include "modes/Level_Career.h"

#include "platform/scene/TypeRegistry.h"

int Level_Career::selectedLeveL_career = -1;

KD_COMPONENT(Level_Career) { t.staticField("selectedLeveL_career", &Level_Career::selectedLeveL_career); }
