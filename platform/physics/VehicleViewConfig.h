#pragma once
// How a vehicle likes to be filmed, on the vehicle's root: where an attached camera sits, a
// second point a follow camera may aim at, and the follow distance, height and damping. The
// vehicle camera (VehicleCameraController) hands it to its modes when it finds its target.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {

class GameObject;

class VehicleViewConfig : public Component {
public:
    Ref<GameObject> attachPoint;   ///< where the attached camera sits (and looks along)
    Ref<GameObject> lookAtPoint2;  ///< a second target for the follow modes; may be empty
    float viewDistance = 10;       ///< m behind the target
    float viewHeight = 5;          ///< m above the target
    float viewDamping = 3;         ///< 1/s, how fast a follow view swings round
};

}  // namespace kd
