#pragma once
// Moves its object (a camera) slowly round a point, looking at it, rising and falling a little,
// so the showroom looks alive.

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

class ShowroomOrbit : public kd::Component {
public:
    kd::Vec3 target{0, 0.7f, 0};  ///< the point looked at
    float radius = 7;             ///< m from the target, on the ground plane
    float height = 2.2f;          ///< m above the target
    float bob = 0.6f;             ///< m the height swings by
    float speed = 8;              ///< degrees per second round the target
    float angle = 210;            ///< degrees, the current place on the circle (0: on +Z)

    void start() override;
    void lateUpdate() override;

private:
    void place();
};
