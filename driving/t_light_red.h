#pragma once
// A red traffic light that notices the player running it.

#include "platform/scene/Component.h"

class t_light_red : public kd::Component {
public:
    static bool kirmizi;  ///< a red light was run in this run
};
