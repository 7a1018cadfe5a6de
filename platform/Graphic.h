#pragma once
// Base of widgets that draw: a colour.

#include "platform/Component.h"
#include "platform/Math.h"

namespace kd {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
};

}  // namespace kd
