#pragma once
// Base of widgets a pointer can use: buttons, sliders, toggles, text fields.

#include "platform/scene/Component.h"
#include "platform/core/Math.h"

namespace kd {

class Selectable : public Component {
public:
    bool interactable = true;

    /// A pointer went down on this widget / came up after going down on it. `inside` says
    /// whether the release happened over the widget (a click).
    virtual void pointerDown(int pointerId, Vec2 pixels);
    virtual void pointerUp(int pointerId, Vec2 pixels, bool inside);
    /// A pointer that went down here moved (drags of sliders and drag areas).
    virtual void pointerDrag(int pointerId, Vec2 pixels, Vec2 delta);

    bool pressed() const { return pressed_; }

    /// Deactivated or destroyed while held: the pointers let go of it (its release runs).
    void onDisable() override;

protected:
    bool pressed_ = false;
};

}  // namespace kd
