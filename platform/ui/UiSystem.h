#pragma once
// The interface layer's layout and hit-testing.
//
// Every object under a Canvas gets a screen rectangle in pixels (origin bottom left) from its
// RectTransform (or by filling its parent) and the canvas's scale. The draw list holds them in
// draw order: canvases by sort order (equal orders in hierarchy order), and inside a canvas
// parents before children and earlier siblings before later ones; later items draw on top.
// Inactive objects and everything under them are left out.
//
// Touches: the topmost item under the point that catches touches (it has a widget, or a Graphic
// with raycastTarget) decides. Its touch goes to the nearest widget on that object or on its
// parents inside the canvas; when there is none, or that widget is not interactable or disabled,
// the touch is swallowed: nothing below gets it. Objects with neither a widget nor a picture
// (grouping objects) let touches through.
//
// The list is built lazily, at most once per frame (the first layout or pick of a frame); call
// `invalidate()` after changing the tree outside a frame (tests, tools) and `relayout()` where
// this frame's movement must show (the renderer, after update).

#include <cstdint>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace kd {

class Canvas;
class GameObject;
class Graphic;
class Scene;
class Selectable;

/// One object of the draw list. The pointers hold until the end of the frame it was laid out
/// in (removal of destroyed objects); `handle` and `widget` stay safe to test after that.
struct UiItem {
    GameObject* object = nullptr;
    Ref<GameObject> handle;    ///< the same object, empty once it is destroyed
    Canvas* canvas = nullptr;  ///< the root canvas it is drawn on
    Rect rect;                 ///< screen pixels, origin bottom left
    Vec2 scale{1, 1};          ///< screen pixels per unit of its children's layout, per axis
    int parent = -1;           ///< index of the parent's item, -1 for a canvas
    int depth = 0;             ///< 0 for a canvas, 1 for its children, ...
    bool catchesTouches = false;
    Ref<Selectable> widget;  ///< the widget a touch here reaches (own or a parent's)
};

class UiSystem {
public:
    /// The draw list of the current engine's scene, laid out for the current screen.
    static const std::vector<UiItem>& drawList();
    /// Builds the list again now.
    static const std::vector<UiItem>& relayout();
    /// Forgets the list: the next query builds it again.
    static void invalidate();

    /// The widget a touch at `pixels` reaches, or null (the EventSystem's picker).
    static Selectable* pick(Vec2 pixels);

    /// The object's rectangle in screen pixels, computed now from its canvas down (false when it
    /// is not under a canvas). Works on inactive objects too.
    static bool screenRect(const GameObject& g, Rect& out);
    /// Builds a draw list of `scene` for a screen of `width` x `height` pixels.
    static void build(const Scene& scene, int width, int height, std::vector<UiItem>& out);
};

}  // namespace kd
