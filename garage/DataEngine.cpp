/*
 * Registers the engine clip names under the name "engines".
 */
#include "garage/DataEngine.h"

#include "platform/TypeRegistry.h"

KD_COMPONENT(DataEngine) { t.field("engines", &DataEngine::engines); }
