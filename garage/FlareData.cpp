/*
 * Registers the head-light styles under the name "flares".
 */
#include "garage/FlareData.h"

#include "platform/TypeRegistry.h"

KD_COMPONENT(FlareData) { t.field("flares", &FlareData::flares); }
