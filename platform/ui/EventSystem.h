#pragma once
// Routes pointer presses to widgets. A press and its release reach the same widget; the release
// is a click when it happens over that widget. Fingers find their widget by hit-testing (the
// interface layer's UiSystem::pick unless another picker is set); scripts and tests name the
// widget directly and take the same path from there. A press anywhere but on the focused text
// field ends that field's edit.

#include <functional>

#include "platform/scene/Handle.h"
#include "platform/core/Math.h"

namespace kd {

class GameObject;
class Selectable;

class EventSystem {
public:
    /// The topmost interactable widget under a screen point, or null.
    using Picker = std::function<Selectable*(Vec2 pixels)>;
    /// Replaces the hit-testing; an empty picker goes back to the interface layer's.
    static void setPicker(Picker p);
    /// The widget a finger at `pixels` would press, by the current picker.
    static Selectable* pick(Vec2 pixels);

    /// Pointer down on the first widget of `target` (the object itself, else its children).
    static bool pointerDown(GameObject& target, int pointerId = 0, Vec2 pixels = {});
    /// Release of pointer `pointerId`; `overTarget` says whether it is still over its widget.
    static bool pointerUp(int pointerId = 0, Vec2 pixels = {}, bool overTarget = true);
    /// Both, as a tap.
    static bool click(GameObject& target);

    /// Turns this frame's touches into presses and releases (the engine calls it each frame).
    static void processTouches();
    /// The widget a pointer is holding, or null.
    static Selectable* pressedBy(int pointerId);
    /// Lets go of every pointer holding `widget`, as releases away from it (no click): its
    /// release handlers run. Widgets call it when they are deactivated or destroyed, so a held
    /// pedal never stays down behind a panel that hid it or into the next scene.
    static void releaseWidget(Selectable& widget);
    static void reset();
};

/// The widget a press on `target` reaches: its own first selectable, else its children's.
Selectable* findSelectable(GameObject& target);

}  // namespace kd
