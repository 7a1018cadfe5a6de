/*
 * Registers the fog-light styles, also under the name "flares".
 */
#include "garage/FogData.h"

#include "platform/TypeRegistry.h"

KD_COMPONENT(FogData) { t.field("flares", &FogData::flares); }
