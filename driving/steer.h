#pragma once
// The on-screen steering wheel. Every steering scheme (the wheel, the left/right buttons, tilt)
// writes the one shared angle below; the car's input bridge reads it each physics step.
//
// The wheel is a square at the bottom left of the screen, or the bottom right when the saved
// "control" is 1, a quarter of the screen's width across. A finger that goes down inside the
// square holds the wheel until it lifts (or is canceled); turning it about the wheel's centre
// turns the wheel by the same angle, except within 20 pixels of the centre, where the angle is
// only followed. A free wheel returns to 0 at `wheelFreeSpeed`.
//
// On a desktop the "steer" axis (assets/input/bindings.json) turns the free wheel as a finger
// would: its keys at `keyTurnSpeed`, its stick to an angle in proportion. A touch always wins.
//
// The picture is `wheelTexture`, or the game's own drawn wheel (SteerWheelPicture) when empty.

#include "platform/core/Texture.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

class steer : public kd::Component {
public:
    /// Degrees of the virtual steering wheel, -500 .. 500, positive when turned to the left.
    /// Shared by the whole game and kept across scene loads.
    static float wheelAngle;
    /// Degrees per second at which a released wheel returns to 0.
    static float wheelFreeSpeed;
    /// A finger holds the wheel.
    static bool wheelBeingHeld;

    float maximumAngle = 500;       ///< degrees either way
    kd::Vec3 deltaPivot{};          ///< pixels from the wheel's centre to the drawing pivot (x, y)
    kd::TextureRef wheelTexture;    ///< the picture; empty draws the built-in wheel
    kd::Rect wheelPosition;         ///< GUI pixels (origin top left), computed at set-up
    kd::Vec3 wheelCenter{};         ///< touch pixels (origin bottom left, x, y), computed
    float wheelTempAngle = 0;       ///< degrees, the finger's angle at the previous frame
    int touchId = -1;               ///< finger holding the wheel
    float keyTurnSpeed = 600;       ///< degrees per second while a steering key is held

    /// The current wheel angle.
    float GetAngle() const { return wheelAngle; }

    void start() override;
    void update() override;
    void onGui() override;
    /// A hidden wheel (the pause panel shows) lets go: its finger's release may never be seen,
    /// and the id may come back as another finger.
    void onDisable() override;

    /// Places the square for a screen of `width` x `height` pixels and steering scheme
    /// `control` (1: right-hand wheel, anything else: left-hand).
    void layout(int width, int height, int control);
    /// The unsigned angle in degrees (0..180) between straight up and `v`; 0 for a zero vector.
    static float angleFromUp(kd::Vec2 v);
    /// Name of the built-in picture in the texture library.
    static constexpr const char* kBuiltInPicture = "steer_wheel";

private:
    void turnByFinger();
    void freeWheel(float dt);
    int laidOutWidth_ = 0, laidOutHeight_ = 0, control_ = 0;
};
