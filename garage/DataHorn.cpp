/*
 * Registers DataHorn, with its clip names under the field name "horns".
 */
#include "garage/DataHorn.h"

#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(DataHorn) { t.field("horns", &DataHorn::horns); }
