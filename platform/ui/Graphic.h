#pragma once
// Base of widgets that draw: a colour, and whether the picture catches touches.

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace kd {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    /// Touches on the picture go to the nearest widget on its object or above it; when that
    /// widget is missing or not interactable the touch stops here (a panel covering buttons).
    bool raycastTarget = true;
};

}  // namespace kd
