#pragma once
// The rear-view mirror's camera ("CameraRig/Mirror"): a Camera drawing into a small texture
// that the picture "Controls/Mirror" shows. Every frame it takes the pose of the car's mirror
// point (`point`, else the car "Car_0"'s "Interior/Mirror", which faces backwards), so it looks
// back from the windscreen whatever view the player chose. The camera's near clip skips the
// car's own cabin; its far clip and texture are kept small, as a mirror only needs a glance.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class RearMirror : public kd::Component {
public:
    kd::Ref<kd::GameObject> point;  ///< where the mirror sits and which way it looks

    void start() override;
    void lateUpdate() override;
};
