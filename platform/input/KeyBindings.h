#pragma once
// Keys and gamepad buttons that press the on-screen widgets, so a desktop player drives and
// navigates with the same buttons a phone player touches. The table is data
// (assets/input/bindings.json): each binding names keys and gamepad buttons and a list of widget
// objects; the first of those that is active and interactable in the scene is the one pressed.
//
//   {"name": "throttle", "keys": ["up", "w"], "buttons": ["a"], "widgets": ["Gaz"]}
//
// A key going down is a pointer down on that widget, with a pointer of the binding's own (never
// a finger's); the binding lets go once none of its keys is held, as a release over the widget,
// so a held key holds a pedal and a tap clicks. A widget hidden or destroyed while a key holds it
// lets go then (its release runs); it is not pressed again until the key goes down anew. Gamepad buttons arrive as keys named
// "pad " + the button's name ("pad a", "pad dpup", "pad righttrigger"). While a text field has
// the focus keys go to it alone: typing a plate text presses nothing.
//
// Everything here reads kd::Input, so headless runs and scripts (`key down up`) use it as the
// window does.

#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kd {

class Engine;
class Scene;
class Selectable;

struct KeyBinding {
    std::string name;                  ///< what it does ("throttle"), for messages
    std::vector<std::string> keys;     ///< key names as kd::Input gives them, "pad ..." included
    std::vector<std::string> widgets;  ///< object names or paths from a root, first usable wins
};

class KeyBindings {
public:
    /// Pointer ids of bindings: binding i presses with kFirstPointerId - i (fingers count up
    /// from 0, scripts' presses from 1000).
    static constexpr int kFirstPointerId = -100;

    explicit KeyBindings(std::vector<KeyBinding> bindings);

    /// Reads a table from JSON text: {"bindings": [{"name", "keys", "buttons", "widgets"}]}.
    /// Rows that are not usable are warned about, naming `source` and the row, and skipped; a
    /// text that is not such a table is refused.
    [[nodiscard]] static Result<std::vector<KeyBinding>> parse(const std::string& json,
                                                               const std::string& source);
    [[nodiscard]] static Result<std::vector<KeyBinding>> loadFile(const std::string& path);

    /// Runs `bindings` in every frame of `engine`, right after touches reach their widgets.
    /// Replaces the table installed on that engine before, letting go of what it held.
    static void install(Engine& engine, std::vector<KeyBinding> bindings);
    /// The table assets/input/bindings.json of the engine's asset folder; a missing or broken
    /// file is warned about and leaves the keys pressing nothing.
    static void installDefault(Engine& engine);

    /// This frame's keys: presses and releases (the installed hook calls it).
    void update(Scene& scene);
    /// Lets go of every held widget.
    void releaseAll();

    /// The widget binding `b` would press now, or null.
    static Selectable* target(const Scene& scene, const KeyBinding& b);

private:
    struct Hold {
        bool active = false;
        Ref<Selectable> widget;
        Vec2 pixels;  // where the press went down, for the release
    };
    std::vector<KeyBinding> bindings_;
    std::vector<Hold> holds_;
};

}  // namespace kd
