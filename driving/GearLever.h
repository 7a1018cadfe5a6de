#pragma once
// The manual gear lever on the controls canvas: its GearUp / GearDown buttons and the knob a
// finger drags along the gate. A template cannot point at the car, so the lever talks to the
// first GearBox of the scene. A dropped knob lands on the nearest slot, the gearbox shifting one
// gear at a time until it gets there (each step down brakes as a downshift does).
//
// The lever shows the labels of the layout in use: "Slots" normally, "SlotsLeft" when the
// steering wheel is on the right (saved "control" 1).

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class GearBox;

namespace kd {
class DragArea;
class GameObject;
class RectTransform;
}  // namespace kd

class GearLever : public kd::Component {
public:
    // ---- set in the scene ----
    kd::Ref<kd::RectTransform> knob;    ///< the knob, dragged along the gate
    kd::Ref<kd::DragArea> knobDrag;     ///< the knob's drag area
    kd::Ref<kd::GameObject> slots;      ///< the places and labels of the usual layout
    kd::Ref<kd::GameObject> slotsLeft;  ///< the same for the wheel on the right

    /// The GearUp / GearDown buttons.
    void ShiftUp();
    void ShiftDown();
    /// Moves the knob by `canvasUnits` along the gate (a finger's drag), kept between the end
    /// slots. Nothing shifts until the knob is dropped.
    void DragKnob(float canvasUnits);
    /// Drops the knob: shifts to the slot nearest to it and puts it there.
    void DropKnob();
    /// The slot (0 R .. 6 fifth) whose place is nearest to the knob now, or -1 without places.
    int nearestSlot() const;

    /// The gearbox the lever drives: the scene's first one that is running, or null.
    GearBox* gearBox() const;

    void onEnable() override;
    void onDisable() override;

private:
    /// Puts the knob on the slot of the current gear in `group`'s layout.
    void placeKnob(kd::GameObject* group);
    int dragListener_ = 0;
    int endListener_ = 0;
    kd::Ref<kd::DragArea> listenedTo_;
};
