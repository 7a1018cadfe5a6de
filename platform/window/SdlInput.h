#pragma once
// The window's events into kd::Input, once per frame before the engine's frame:
//
// - Touch fingers become touches of small ids (0, 1, 2, ..., a freed id is given to the next
//   finger) at pixels of the drawable, origin bottom left. The left mouse button is a finger too
//   (finger 0 when no finger is down); mouse events SDL makes from touches, and touches it makes
//   from the mouse, are left out, so nothing arrives twice.
// - Keys arrive by the engine's names: "up" "down" "left" "right" "space" "return" "enter"
//   (keypad) "escape" "backspace" "tab" "delete" "left ctrl" "right ctrl" "left shift"
//   "right shift" "left alt" "right alt" "a".."z" "0".."9" "[0]".."[9]" (keypad) "f1".."f12"
//   "page up" "page down" "home" "end" "insert"; other keys by SDL's name in lower case. Letters
//   follow the keyboard layout (the key that types "w" is "w"). Typed text goes to
//   Input::typeText; backspace and return reach text fields as keys.
// - Game controller buttons arrive as keys "pad " + SDL's button name ("pad a", "pad dpup",
//   "pad start"); its triggers as "pad lefttrigger" and "pad righttrigger" once pressed past
//   half way (KeyBindings turns all of these into widget presses).
// - The accelerometer, when the device has one, sets Input::setAcceleration in g in the
//   screen's frame (x right, y up the screen, z out of it; flat and still reads 0, 0, -1).
//   Without one a gamepad's left stick, else the keys "j" (left) and "k" (right), roll the
//   device (TiltEmulator), easing back to level when let go.
// - The drawable size goes to Input::setScreenSize every frame.
// - F12 calls the screenshot handler; F11 and Alt+Enter switch full screen on and off. These
//   keys are the window's and do not reach the game.
// - The gamepad's sticks reach Input::padAxis as "pad leftx", "pad lefty", "pad rightx" and
//   "pad righty" (-1..1; of several controllers, the one pushed furthest).
// - Losing the focus lets go of every key and gamepad button held, and every finger and mouse
//   press ends as canceled (their releases would be lost): widgets and the wheel let go.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Math.h"

namespace kd {

class GlWindow;

class SdlInput {
public:
    /// Opens the sensor and game controller subsystems as well (each may be missing).
    explicit SdlInput(GlWindow& window);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Reads every pending SDL event into kd::Input; false once the player closed the window.
    bool pump();
    /// Events read so far, sensor readings left out: a change means the player did something
    /// (or the window was exposed, resized, focused).
    uint64_t eventCount() const;
    void setScreenshotKeyHandler(std::function<void()> handler);
    /// Whether full screen was switched since the last call (the window does it itself).
    bool fullscreenToggleRequested();

    /// Whether an accelerometer feeds the tilt (else the stick or keys do).
    bool hasAccelerometer() const;
    /// Game controllers open now.
    int controllerCount() const;

    /// An accelerometer reading in m/s² in the device's natural frame (SDL's: at rest it reads
    /// +9.8 on the axis pointing up) to g in the frame of the screen as shown, turned
    /// `quarterTurns` times counter-clockwise from the natural orientation (1: landscape with
    /// the device's right side up).
    static Vec3 screenAcceleration(Vec3 sensorMs2, int quarterTurns);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace kd
