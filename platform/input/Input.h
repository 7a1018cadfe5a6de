#pragma once
// Input state as components read it: touches, keys, the accelerometer and the screen size.
// Backends (the window, the script runner) feed events; they take effect at the start of the next
// frame, so every component of a frame sees the same state.
//
// Touches are outside input: finger ids are 0 or more (negative ids are the key bindings'
// pointers and are ignored as fingers), a move or release of a finger that is not down is
// ignored, and at most kMaxTouches fingers are tracked.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kd {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// A named axis of the keys and sticks (KeyBindings' "axes" table writes it each frame): the
/// keys held, -1 (the negative key), 1 (the positive key) or 0 (neither or both), and the stick,
/// -1..1, 0 inside its dead zone and rescaled past it.
struct AxisState {
    int keys = 0;
    float stick = 0;
    /// The stick when it is off centre, else the keys.
    float value() const { return stick != 0 ? stick : static_cast<float>(keys); }
    constexpr bool operator==(const AxisState&) const = default;
};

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
    /// A named axis ("steer"); all zero for a name nothing writes.
    static AxisState axis(const std::string& name);
    /// A gamepad stick axis by name ("pad leftx", "pad lefty", "pad rightx", "pad righty"),
    /// -1..1, positive right and down as SDL reports them; 0 with no gamepad.
    static float padAxis(const std::string& name);

    /// At most this many fingers are tracked at once; downs of further fingers are ignored.
    static constexpr int kMaxTouches = 20;
    /// Events queued between two frames are capped at this many (releases at twice as many);
    /// moves of one finger in a row are merged, and moves and releases of fingers that are not
    /// down are dropped at once.
    static constexpr int kMaxPendingTouchEvents = 512;

    // ---- fed by backends ----
    static void touchDown(int fingerId, Vec2 pixels);
    static void touchMove(int fingerId, Vec2 pixels);
    static void touchUp(int fingerId, Vec2 pixels);
    /// Every finger down now ends as canceled in the next frame (the window lost the focus, so
    /// their releases would never come). Events queued before it for those fingers still apply.
    static void cancelTouches();
    /// Touch events waiting for the next frame (tests and benchmarks).
    static int pendingTouchEvents();
    static void keyDown(const std::string& name);
    static void keyUp(const std::string& name);
    /// Text the keyboard produced (already composed into characters, UTF-8).
    static void typeText(const std::string& utf8);
    static void setAcceleration(Vec3 g);
    static void setScreenSize(int width, int height);
    static void setAxis(const std::string& name, AxisState state);
    /// Values outside -1..1 are clamped, and a value that is not a number reads as 0.
    static void setPadAxis(const std::string& name, float value);
    /// Applies the events fed since the last frame (the engine calls it first in a frame). A
    /// finger that goes down and up between two frames is seen down in one frame and up in the
    /// next, so a quick tap still presses what it touched.
    static void beginFrame();
    /// Forgets every touch, key and axis (a new engine starts clean).
    static void reset();
};

}  // namespace kd
