#include "platform/ui/Toggle.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/ToggleGroup.h"

namespace kd {

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (GameObject* g = graphic.get()) g->setActive(on);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    // The others of the group go off first, so the handlers of the one turned on run last.
    Ref<Toggle> self = this;
    if (ToggleGroup* g = group.get(); g && on) g->notifyOn(*this);
    if (!self) return;
    auto bindings = onValueChanged;
    for (auto& b : bindings) invoke(b, isOn_);
}

void Toggle::pointerUp(int pointerId, Vec2 pixels, bool inside) {
    if (!pressed_) return;
    Selectable::pointerUp(pointerId, pixels, inside);
    if (!inside || !interactable || !isActiveAndEnabled()) return;
    ToggleGroup* g = group.get();
    if (isOn_ && g && !g->allowSwitchOff) return;  // one of the group stays on
    setIsOn(!isOn_);
}

void Toggle::onEnable() {
    if (GameObject* g = graphic.get()) g->setActive(isOn_);
}

struct ToggleAccess {
    static bool* isOn(Toggle& t) { return &t.isOn_; }
};

KD_COMPONENT(Toggle) {
    t.field("interactable", &Toggle::interactable);
    t.fieldAt<bool>("isOn", &ToggleAccess::isOn);
    t.field("graphic", &Toggle::graphic);
    t.field("group", &Toggle::group);
    t.field("onValueChanged", &Toggle::onValueChanged);
}

}  // namespace kd
