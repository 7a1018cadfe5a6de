#pragma once
// The play scenes' camera rig (template "CameraRig", this on its root, the view's Camera on the
// child "Camera"). Three views, stepped by MobileDrag's next-camera button:
//   0 chase     behind and above the car, orbited by dragging on the screen; it closes in and
//               flattens at speed and rolls a little when the car slides sideways
//   1 front     the same rig turned round: it looks back at the car's nose (drag up/down is kept
//               in `orbitY` but does not move this view)
//   2 interior  fixed to `attachTarget`, the driver's eyes inside the car
// The chase and front views never sit inside what stands between them and the car: a sphere the
// size of the near plane's corners is swept from the car towards the wanted place and the rig
// stops where it touches; when that pulls the rig in, it also rises by part of the lost distance
// (as far as the space above allows) and tips down to keep the car framed, so backing up to a
// wall shows the car from above rather than the roof from a hand's width away.
//
// Smoothing is frame-rate independent: a rule written as "lerp by rate x frame time" keeps its
// exact 60 frames-per-second step (rate / 60 of the gap) and compounds it for other frame
// times, so 30, 60 and 144 frames a second follow the same curve (`rateFactor`).
//
// A rig placed from a template knows nothing of the scene: with `playerCarTransform`,
// `playerCar` or `attachTarget` unset it finds the car "Car_0", its VehicleController and the
// car's point "Interior/View".

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Camera;
class GameObject;
class Rigidbody;
class VehicleController;
}  // namespace kd
class MobileDrag;

class CameraController : public kd::Component {
public:
    kd::Ref<kd::GameObject> attachTarget;       ///< the interior view point; found on the car
    kd::Ref<kd::VehicleController> playerCar;   ///< the car; found on "Car_0"
    kd::Ref<kd::Rigidbody> playerRigid;         ///< the car's body, found at start
    kd::Ref<kd::Camera> cam;                    ///< the first camera among the rig's children
    kd::Ref<kd::GameObject> pivot;              ///< that camera's object
    int collisionMask = -1 & ~(1 << 2);         ///< layers that block the chase view (all but 2)
    float orbitX = 0;                           ///< degrees about the up axis
    float orbitY = 0;                           ///< degrees about the right axis; + lifts the view
    float minOrbitY = -20;                      ///< degrees
    float maxOrbitY = 80;                       ///< degrees
    float orbitXSpeed = 7.5f;                   ///< degrees per 50 px of horizontal drag
    float orbitYSpeed = 5;                      ///< degrees per 50 px of vertical drag
    kd::Quat currentRotation;                   ///< the smoothed view rotation
    kd::Quat wantedRotation;                    ///< the view rotation aimed at this frame
    float TPSTiltAngle = 0;                     ///< degrees of roll from sliding sideways
    float TPSDistance = 6;                      ///< m behind the car at standstill
    float TPSHeight = 2;                        ///< m above the car at standstill
    float TPSRotationDamping = 5;               ///< 1/s, rotation smoothing rate
    float TPSTiltMaximum = 15;                  ///< degrees, bound of the roll
    float TPSTiltMultiplier = 2;                ///< roll gain
    float TPSYawAngle = 0;                      ///< degrees, fixed roll offset
    float TPSPitchAngle = 7;                    ///< degrees of extra downward pitch at standstill
    bool TPSFreeRotation = false;               ///< place the rig by its own rotation
    kd::Ref<kd::Camera> m_camera;               ///< the same camera, for the obstacle check
    kd::Ref<MobileDrag> m_drag;                 ///< the scene's drag pad, found at start
    kd::Vec3 upVector{0, 0.2f, 0};              ///< m, lift of the obstacle check's origin
    kd::Ref<kd::GameObject> playerCarTransform; ///< the car's object; found by name "Car_0"
    float obstacleLift = 0.5f;  ///< m of rise per m the obstacle check pulls the rig in
    float maxObstacleLift = 2.5f;  ///< m, the most it rises

    // ---- the rules, for the component and its tests ----
    /// The share of a gap closed in `dt` seconds by a rule "lerp by rate x dt": exactly
    /// rate / 60 for a 1/60 s frame, compounded for other frame times; 0..1.
    static float rateFactor(float rate, float dt);
    /// Normalised linear interpolation of rotations, `t` clamped to 0..1 (the shorter way).
    static kd::Quat nlerp(kd::Quat a, kd::Quat b, float t);
    /// Roll from the car's sideways velocity `vx` (m/s in the car's axes).
    static float tiltAngle(float vx, float maximum, float multiplier);
    /// Share of the chase distance and height kept at `speed` (m/s): 1 at rest, 0.75 from 83.3.
    static float closeIn(float speed);
    /// Share of the extra pitch kept at `speed` (m/s): 1 at rest, 0.75 from 27.8.
    static float pitchShare(float speed);

    void start() override;
    void lateUpdate() override;

    /// Back to a plain view: no roll, camera centred on the rig, no orbit, rig at the root.
    void Reset();

    /// The view now: MobileDrag's index (0 without a pad).
    int view() const;
    /// Where the chase or front view wanted the rig this frame, before the obstacle check.
    kd::Vec3 wantedPosition() const { return wantedPosition_; }
    /// How far the obstacle check pulled the rig in this frame (m along the view line).
    float pulledIn() const { return pulledIn_; }

private:
    void findScenePieces();
    void interiorView();
    void followView(int index, float dt);
    void avoidObstacles(kd::Vec3 carPosition);
    void applyOrbit();

    kd::Vec3 wantedPosition_{};
    float pulledIn_ = 0;
};
