#pragma once
// The garage's orbit camera, on the main camera: it circles `target` (the turntable or the car)
// at `distance`, looking at the point `height` above it. Dragging the full-screen `pad` behind
// the interface turns it: right turns `yaw` up, up lowers `pitch` (kept in 2..35 degrees), by
// `sensitivity` degrees per pixel. The camera eases towards those angles rather than jumping,
// and after `idleDelay` seconds without a drag it drifts into a slow turn of `idleSpin` degrees
// a second. It only ever moves its own object: the turntable is the Menu's.
//
// Angles are the world's: yaw 0 looks along +z from behind the target, positive yaw turns the
// view to the right (the camera goes round to the target's left), pitch looks down.

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"

namespace kd {
class DragArea;
class GameObject;
}  // namespace kd

class GarageCamera : public kd::Component {
public:
    static constexpr float kMinPitch = 2;   ///< degrees
    static constexpr float kMaxPitch = 35;  ///< degrees

    kd::Ref<kd::GameObject> target;  ///< orbited; its position only is followed
    kd::Ref<kd::DragArea> pad;       ///< the drag area that turns the view
    float yaw = 0;                   ///< degrees, where the view is going, in [0, 360)
    float pitch = 12;                ///< degrees above the look point, 2..35
    float distance = 6.5f;           ///< m from the look point
    float height = 0.6f;             ///< m of the look point above the target
    float sensitivity = 0.25f;       ///< degrees per pixel dragged
    float idleSpin = 4;              ///< degrees per second once idle
    float idleDelay = 5;             ///< seconds without a drag before the idle turn
    float easing = 8;                ///< 1/s: how quickly the view catches up with yaw and pitch

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

    /// A drag of `pixels` (screen pixels, y up), as the pad reports it.
    void Drag(kd::Vec2 pixels);
    /// The angles shown now (they follow yaw and pitch).
    float shownYaw() const { return shownYaw_; }
    float shownPitch() const { return shownPitch_; }
    /// Puts the camera at the shown angles now.
    void place();

private:
    void hookPad();

    float shownYaw_ = 0;
    float shownPitch_ = 12;
    float idleFor_ = 0;   // seconds since the last drag
    float idleRate_ = 0;  // degrees per second of the idle turn now (eases up to idleSpin)
    kd::Ref<kd::DragArea> hooked_;
    int listener_ = 0;
};
