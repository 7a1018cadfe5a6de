/*
 * Registers FlareData, with its style list under the field name "flares".
 */
#include "garage/FlareData.h"

#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(FlareData) { t.field("flares", &FlareData::flares); }
