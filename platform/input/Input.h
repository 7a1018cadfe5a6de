#pragma once
// Input state as components read it: touches, keys, the accelerometer and the screen size.
// Backends (the window, the script runner) feed events; they take effect at the start of the next
// frame, so every component of a frame sees the same state.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kd {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       ///< pixels, origin bottom left
    Vec2 deltaPosition;  ///< pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // ---- read by the game ----
    static int touchCount();
    static const Touch& getTouch(int index);  ///< 0 <= index < touchCount()
    static const std::vector<Touch>& touches();
    /// Keys by name ("up", "space", "escape", "a", ...): held, went down or up this frame.
    static bool getKey(const std::string& name);
    static bool getKeyDown(const std::string& name);
    static bool getKeyUp(const std::string& name);
    /// Some key is held or went up this frame.
    static bool anyKey();
    /// The device's acceleration in g (a phone held flat and still reads 0, 0, -1).
    static Vec3 acceleration();
    static int screenWidth();
    static int screenHeight();
    /// A touch position in GUI coordinates, origin top left and y down: (x, H - y).
    static Vec2 toGui(Vec2 pixels);
    /// The text typed this frame (UTF-8; text fields read it while focused).
    static const std::string& inputString();

    // ---- fed by backends ----
    static void touchDown(int fingerId, Vec2 pixels);
    static void touchMove(int fingerId, Vec2 pixels);
    static void touchUp(int fingerId, Vec2 pixels);
    static void keyDown(const std::string& name);
    static void keyUp(const std::string& name);
    /// Text the keyboard produced (already composed into characters, UTF-8).
    static void typeText(const std::string& utf8);
    static void setAcceleration(Vec3 g);
    static void setScreenSize(int width, int height);
    /// Applies the events fed since the last frame (the engine calls it first in a frame). A
    /// finger that goes down and up between two frames is seen down in one frame and up in the
    /// next, so a quick tap still presses what it touched.
    static void beginFrame();
    /// Forgets every touch and key (a new engine starts clean).
    static void reset();
};

}  // namespace kd
