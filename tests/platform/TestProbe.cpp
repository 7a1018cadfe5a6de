/*
 * Registers the probe component and its label field by name.
 */
#include "tests/platform/TestProbe.h"

#include "platform/scene/TypeRegistry.h"

namespace kd::test {
KD_COMPONENT(TestProbe) { t.field("label", &TestProbe::label); }
}  // namespace kd::test
