#pragma once
// The root of an interface: its children are laid out in canvas units, a reference resolution
// scaled to the screen. Canvases draw in `sortOrder` (higher on top; equal orders in hierarchy
// order). A canvas under another canvas is laid out as an ordinary child of it.

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace kd {

class Canvas : public Component {
public:
    float referenceWidth = 1280;  ///< canvas units across the reference screen
    float referenceHeight = 720;  ///< canvas units up the reference screen
    /// 0 scales by the screen's width, 1 by its height; between, a blend of the two (in log
    /// space, so a blend of 0.5 halves the distortion of either).
    float matchWidthOrHeight = 0;
    /// True: the whole reference rectangle always fits the screen (the smaller of the two
    /// ratios wins), so the canvas is at least referenceWidth x referenceHeight units on every
    /// screen shape and a layout made for the reference never leaves it; matchWidthOrHeight is
    /// then not used.
    bool fitReference = false;
    int sortOrder = 0;  ///< higher draws over lower and gets touches first

    /// Screen pixels per canvas unit on a screen of `width` x `height` pixels.
    float scaleFactor(int width, int height) const;
    /// The same for the current screen (Input::screenWidth/Height).
    float scaleFactor() const;
    /// The canvas's own rectangle in canvas units: the whole screen, origin bottom left.
    Rect rect(int width, int height) const;
};

}  // namespace kd
