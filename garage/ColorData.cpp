/*
 * Registers ColorData, with its colour list under the field name "colors".
 */
#include "garage/ColorData.h"

#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(ColorData) { t.field("colors", &ColorData::colors); }
