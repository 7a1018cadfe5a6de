/*
 * Registers the list of light colours under the name "colors".
 */
#include "garage/ColorData.h"

#include "platform/TypeRegistry.h"

KD_COMPONENT(ColorData) { t.field("colors", &ColorData::colors); }
