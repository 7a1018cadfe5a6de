#pragma once
// The garage's orbit camera, on the main camera: it circles `target` (the turntable or the car)
// at `distance`, looking at the point `height` above it. Dragging the full-screen `pad` behind
// the interface turns it: right turns `yaw` up, up lowers `pitch` (kept in 2..35 degrees), by
// `sensitivity` degrees per pixel. The camera eases towards those angles rather than jumping,
// and after `idleDelay` seconds without a drag it drifts into a slow turn of `idleSpin` degrees
// a second. It only ever moves its own object: the turntable is the Menu's.
//
// A garage panel frames its part: `frame("Spoyler_btn")` moves the view, in `moveTime` seconds
// along an eased curve, to that panel's row of the framing table (an angle and a look point in
// the car's own axes, so it follows the turntable's turn), and holds it there with no idle turn;
// a drag still turns the view about the framed point. `frame("")` goes back to the free orbit.
//
// Angles are the world's: yaw 0 looks along +z from behind the target, positive yaw turns the
// view to the right (the camera goes round to the target's left), pitch looks down.

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"

namespace kd {
class DragArea;
class GameObject;
}  // namespace kd

/// How a garage panel shows its part: the view's yaw relative to the car's heading (0 looks
/// along the car from behind it, 180 from in front), its pitch and distance, and the point it
/// looks at in the car's axes.
struct GarageFraming {
    const char* panel;  ///< the panel object's name ("Jant_btn")
    float yaw;          ///< degrees, relative to the car's heading
    float pitch;        ///< degrees, 2..35
    float distance;     ///< m from the look point
    kd::Vec3 look;      ///< m, in the car's axes (+x right, +y up, +z forward)
};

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

    float moveTime = 0.5f;           ///< seconds a framing move takes (at most 0.6)
    /// Degrees a framed view looks below its point, so the part shows in the screen's upper part
    /// above the panel's sheet of item buttons (0 centres it).
    float frameTilt = 9;

    /// Every panel's framing, one row per garage panel.
    static const std::vector<GarageFraming>& framings();
    /// The row of a panel, or null (the free orbit).
    static const GarageFraming* framingOf(const std::string& panel);
    /// Frames the part of `panel` (a name of the table), or goes back to the free orbit for ""
    /// or a name the table has not.
    void frame(const std::string& panel);
    /// The live scene's garage camera frames `panel` (nothing without one).
    static void frameInScene(const std::string& panel);
    /// The panel framed now, or empty.
    const std::string& framed() const { return framed_; }
    /// Whether a framing move is still under way.
    bool moving() const { return moveFor_ < moveTime; }
    /// The point looked at now, world.
    kd::Vec3 lookPoint() const;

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

    // The view a framing asks for now (it follows the car's heading): yaw, pitch, distance, look.
    void framedGoal(float& yaw, float& pitch, float& dist, kd::Vec3& look) const;
    float carHeading() const;

    std::string framed_;
    float moveFor_ = 1e9f;  // seconds since the framing move began
    // The view the move started from.
    float fromYaw_ = 0, fromPitch_ = 0, fromDistance_ = 0;
    kd::Vec3 fromLook_{};
    float fromTilt_ = 0;
    // Where the view is now: a drag while framed turns about the framed point.
    float shownDistance_ = 0;
    kd::Vec3 shownLook_{};
    float dragYaw_ = 0, dragPitch_ = 0;  // degrees added by drags since the framing
    float shownTilt_ = 0;  // degrees of frameTilt applied now (eases in and out with the moves)
    float shownYaw_ = 0;
    float shownPitch_ = 12;
    float idleFor_ = 0;   // seconds since the last drag
    float idleRate_ = 0;  // degrees per second of the idle turn now (eases up to idleSpin)
    kd::Ref<kd::DragArea> hooked_;
    int listener_ = 0;
};
