/*
 * Turns interface callbacks into lines of text in the shared event list, so tests can compare what
 * fired and in which order. Registration ties each handler name to its method; %g gives "Value 5"
 * and "Value 7.5".
 */
#include <cstdio>

#include "tests/platform/UiFixture.h"

namespace kd::test {

void UiTestProbe::Value(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Value %g", static_cast<double>(v));
    events().push_back(buf);
}

KD_COMPONENT(UiTestProbe) {
    t.handler("Hit", &UiTestProbe::Hit);
    t.handler("Down", &UiTestProbe::Down);
    t.handler("Up", &UiTestProbe::Up);
    t.handler("Value", &UiTestProbe::Value);
    t.handler("Flag", &UiTestProbe::Flag);
    t.handler("Typed", &UiTestProbe::Typed);
    t.handler("Ended", &UiTestProbe::Ended);
    t.handler("Drag", &UiTestProbe::Drag);
    t.handler("EndDrag", &UiTestProbe::EndDrag);
}

}  // namespace kd::test
