#pragma once
// A simple chase view for the sandboxes: the object follows `target` from behind and above,
// easing its heading and height, and looks at the target. The game's own camera rig lives in
// driving/; this one only lets a tester drive the test track in a window.
//
// The easing is exponential (a fraction 1 - exp(-k dt) of the gap each frame), so the view moves
// the same way at 30 and at 144 frames per second. The view never sits inside a wall: a sphere
// swept from the car's look point to the wanted eye position through the physics world pulls it
// in front of anything in the way at once, and it eases back out once the way is clear. The car
// itself, other cars and the IgnoreCasts layer never block it; the CameraBlocker layer does.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class ChaseCamera : public kd::Component {
public:
    kd::Ref<kd::GameObject> target;  ///< set in the scene, else the car "Car_0"; none: stays put
    float distance = 6.5f;           ///< m behind the target
    float height = 2.4f;             ///< m above the target
    float lookHeight = 0.8f;         ///< m above the target's origin where the camera looks
    float headingDamping = 3.0f;     ///< 1/s: how fast the view swings behind the target
    float heightDamping = 2.0f;      ///< 1/s
    float distanceDamping = 2.0f;    ///< 1/s: how fast the view backs out again after a pull-in
    float probeRadius = 0.3f;        ///< m: the sphere swept to keep the near plane off walls

    void start() override;
    void lateUpdate() override;

    /// Moves `from` towards `to` (degrees) the short way round by `rate` x `dt`, never past it.
    static float approachAngle(float from, float to, float rate, float dt);
    /// The share of the gap that exponential easing at `rate` (1/s) closes in `dt` seconds:
    /// 1 - exp(-rate dt), 0 for no rate or no time.
    static float damping(float rate, float dt);
    /// `from` eased towards `to` (degrees, the short way round) at `rate` for `dt` seconds.
    static float dampAngle(float from, float to, float rate, float dt);

    /// How far from the look point the eye sits now (m); less than the wanted distance while
    /// something is in the way.
    float currentReach() const { return reach_; }

private:
    void place(bool snap);

    float heading_ = 0;
    float y_ = 0;
    float reach_ = 0;   // m from the look point to the eye
    float pullIn_ = 0;  // m nearer than wanted, for what is in the way
};
