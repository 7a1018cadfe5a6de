/*
 * Registers the horn clip names under the name "horns".
 */
#include "garage/DataHorn.h"

#include "platform/TypeRegistry.h"

KD_COMPONENT(DataHorn) { t.field("horns", &DataHorn::horns); }
