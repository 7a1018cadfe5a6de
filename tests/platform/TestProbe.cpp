/*
 * Registers the probe component and reflects its label; its actions are not reflected.
 */
#include "tests/platform/TestProbe.h"

#include "platform/TypeRegistry.h"

namespace kd::test {
KD_COMPONENT(TestProbe) { t.field("label", &TestProbe::label); }
}  // namespace kd::test
