#include "driving/steer.h"

#include "platform/scene/TypeRegistry.h"

float steer::wheelAngle = 0;

KD_COMPONENT(steer) {
    t.staticField("wheelAngle", &steer::wheelAngle);
}
