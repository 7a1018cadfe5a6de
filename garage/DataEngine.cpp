/*
 * Registers DataEngine, with its clip names under the field name "engines".
 */
#include "garage/DataEngine.h"

#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(DataEngine) { t.field("engines", &DataEngine::engines); }
