#pragma once
// Light colours by item index, used by the car inside levels (a data asset on "Data").

#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

class ColorData : public kd::Component {
public:
    std::vector<kd::Color> colors;
};
