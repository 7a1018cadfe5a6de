#include "modes/LevelCareerNew.h"

#include "platform/scene/TypeRegistry.h"

int LevelCareerNew::selectedLeveL_careerNew = -1;

KD_COMPONENT(LevelCareerNew) { t.staticField("selectedLeveL_careerNew", &LevelCareerNew::selectedLeveL_careerNew); }
