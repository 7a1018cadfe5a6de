#pragma once
// A simple chase view for the sandboxes: the object follows `target` from behind and above,
// easing its heading and height, and looks at the target. The game's own camera rig lives in
// driving/; this one only lets a tester drive the test track in a window.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class ChaseCamera : public kd::Component {
public:
    kd::Ref<kd::GameObject> target;  ///< set in the scene; without one the camera stays put
    float distance = 6.5f;        ///< m behind the target
    float height = 2.4f;          ///< m above the target
    float lookHeight = 0.8f;      ///< m above the target's origin where the camera looks
    float headingDamping = 3.0f;  ///< 1/s: how fast the view swings behind the target
    float heightDamping = 2.0f;   ///< 1/s

    void start() override;
    void lateUpdate() override;

    /// Moves `from` towards `to` (degrees) the short way round by `rate` x `dt`, never past it.
    static float approachAngle(float from, float to, float rate, float dt);

private:
    float heading_ = 0;
    float y_ = 0;
};
