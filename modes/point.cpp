#include "modes/point.h"

#include "platform/scene/TypeRegistry.h"

int point::point_number = 0;

KD_COMPONENT(point) {
    t.staticField("point_number", &point::point_number);
}
