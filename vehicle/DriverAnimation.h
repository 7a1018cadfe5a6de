#pragma once
// The driver figure's small moves. A gear change anywhere (the engine note notices it) asks for
// the shift gesture by setting `shiftRequested`; the figure plays it and clears the flag.

#include "platform/scene/Component.h"

class DriverAnimation : public kd::Component {
public:
    static bool shiftRequested;  ///< a gear change asked for the shift gesture
};
