#pragma once
// Turns its object about the world's up axis at a steady speed (the showroom's turntable).

#include "platform/scene/Component.h"

class ShowroomSpin : public kd::Component {
public:
    float speed = 12;  ///< degrees per second; negative turns the other way

    void update() override;
};
