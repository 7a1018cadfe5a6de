#pragma once
// Where an interface object sits inside its parent's rectangle. Units are canvas units (the
// canvas's reference pixels); the canvas maps them to screen pixels.
//
// The object's Transform keeps the offset: its local position x, y IS the anchored position, so a
// tween that moves a panel's local position moves the panel on screen. Local scale x, y scales
// the rectangle (and everything under it) about the pivot. Rotation is not applied.
//
//   anchors   anchorMin..anchorMax, fractions 0..1 of the parent rectangle; equal anchors pin a
//             point, different anchors stretch between two points
//   size      the anchors' span + sizeDelta (for pinned anchors sizeDelta is the size; for
//             stretched ones a negative sizeDelta insets the rectangle)
//   pivot     0..1 of the object's own rectangle; the point placed at the anchors' reference
//             point (the anchor box at `pivot`) + the anchored position
//
// An object under a canvas without a RectTransform fills its parent (anchors 0..1, sizeDelta 0,
// pivot at the centre), still offset by its local position.

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

/// An axis-aligned rectangle: x, y of its bottom-left corner, then its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr bool operator==(const Rect&) const = default;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inside or on the edge.
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }

    static void reflect(RecordBuilder<Rect>& r);
};

/// Anchors, size and pivot of a rectangle inside its parent. Vectors use x and y (z is ignored).
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{};   ///< canvas units from the anchors' reference point to the pivot
    Vec2 sizeDelta{100, 100};  ///< canvas units
    Vec2 pivot{0.5f, 0.5f};

    /// A layout that fills the parent, moved by `offset`.
    static RectLayout fill(Vec2 offset = {});
    /// This layout's rectangle inside `parent` (both in the parent's units).
    Rect place(const Rect& parent) const;
};

class RectTransform : public Component {
public:
    Vec3 anchorMin{0.5f, 0.5f, 0};  ///< 0..1 of the parent rectangle
    Vec3 anchorMax{0.5f, 0.5f, 0};  ///< 0..1 of the parent rectangle
    Vec3 sizeDelta{100, 100, 0};    ///< canvas units
    Vec3 pivot{0.5f, 0.5f, 0};      ///< 0..1 of the own rectangle

    /// The Transform's local position x, y (canvas units).
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);

    /// The layout as numbers, with the anchored position read from the Transform.
    RectLayout layout() const;
    /// The layout of any interface object: its RectTransform's, else one that fills the parent.
    static RectLayout layoutOf(const GameObject& g);
};

}  // namespace kd
