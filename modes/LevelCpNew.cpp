#include "modes/LevelCpNew.h"

#include "platform/scene/TypeRegistry.h"

int LevelCpNew::selectedLeveL_cpNew = -1;

KD_COMPONENT(LevelCpNew) { t.staticField("selectedLeveL_cpNew", &LevelCpNew::selectedLeveL_cpNew); }
