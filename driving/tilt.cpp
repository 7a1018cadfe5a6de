#include "driving/tilt.h"

#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(tilt) {
    t.field("LowPassKernelSeconds", &tilt::LowPassKernelSeconds);
}
