/*
 * Binds the count to its field name, "countNumber", for component data.
 */
#include "levels/CountNumber.h"

#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(CountNumber) {
    t.field("countNumber", &CountNumber::countNumber);
}
