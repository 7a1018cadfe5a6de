#pragma once
// Keeps an interface object clear of a phone's rounded corners and camera cut-out: on a screen
// wider than its canvas's reference shape the object is laid out inside its parent's rectangle
// less `sideInset` at the left and the right (never more than half the width beyond the
// reference, so the reference width always stays). A stretched screen shrinks to the safe part;
// an object pinned to a side moves in with it. On the reference shape and narrower screens
// nothing changes.

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

class Canvas;

class SafeArea : public Component {
public:
    float sideInset = 60;  ///< canvas units kept clear at each side of a wide screen, >= 0

    /// The inset at each side on a `width` x `height` screen under `canvas`, in canvas units.
    float insetOn(const Canvas& canvas, int width, int height) const;
};

}  // namespace kd
