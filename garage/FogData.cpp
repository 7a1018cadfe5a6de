/*
 * Registers FogData; its field is named "flares", just as FlareData's is.
 */
#include "garage/FogData.h"

#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(FogData) { t.field("flares", &FogData::flares); }
