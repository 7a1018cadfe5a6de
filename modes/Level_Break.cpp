#include "modes/Level_Break.h"

#include "platform/scene/TypeRegistry.h"

int Level_Break::selectedLeveL_break = -1;

KD_COMPONENT(Level_Break) { t.staticField("selectedLeveL_break", &Level_Break::selectedLeveL_break); }
