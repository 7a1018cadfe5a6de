#include "vehicle/DriverAnimation.h"

#include "platform/scene/TypeRegistry.h"

bool DriverAnimation::shiftRequested = false;

KD_COMPONENT(DriverAnimation) { t.staticField("shiftRequested", &DriverAnimation::shiftRequested); }
