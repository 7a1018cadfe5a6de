#include "platform/ui/ToggleGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Toggle.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    Scene* s = gameObject().scene();
    if (!s) return out;
    for (Component* c : s->components())
        if (auto* t = dynamic_cast<Toggle*>(c); t && !t->isDestroyed() && t->group.get() == this)
            out.push_back(t);
    return out;
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::notifyOn(Toggle& on) {
    // Refs: a value-changed handler may destroy toggles; removal waits for the end of the frame,
    // but a handler could also change a toggle's group.
    std::vector<Ref<Toggle>> members;
    for (Toggle* t : toggles()) members.emplace_back(t);
    for (Ref<Toggle>& r : members)
        if (Toggle* t = r.get(); t && t != &on && t->isOn() && t->group.get() == this)
            t->setIsOn(false);
}

KD_COMPONENT(ToggleGroup) {
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

}  // namespace kd
