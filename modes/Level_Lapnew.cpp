#include "modes/Level_Lapnew.h"

#include "platform/scene/TypeRegistry.h"

int Level_Lapnew::selectedLeveL_lapnew = -1;

KD_COMPONENT(Level_Lapnew) { t.staticField("selectedLeveL_lapnew", &Level_Lapnew::selectedLeveL_lapnew); }
