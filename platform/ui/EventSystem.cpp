/*
 * Keeps a map from pointer id to the widget that pointer holds, so that drags and releases go to
 * the widget that took the press. Touches find their widget through pick(), while direct calls
 * name a target object; both then record the press and call the widget's own pointer methods. A
 * release removes the map entry first and calls the widget after.
 */
#include "platform/ui/EventSystem.h"

#include <iterator>
#include <map>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UiSystem.h"

namespace kd {
namespace {
struct State {
    EventSystem::Picker picker;
    std::map<int, Ref<Selectable>> pressed;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

Selectable* findSelectable(GameObject& target) {
    if (auto* s = target.getComponent<Selectable>()) return s;
    return target.getComponentInChildren<Selectable>();
}

void EventSystem::setPicker(Picker p) { st().picker = std::move(p); }

Selectable* EventSystem::pick(Vec2 pixels) {
    State& s = st();
    return s.picker ? s.picker(pixels) : UiSystem::pick(pixels);
}

namespace {
// A press that is not on the focused text field takes the focus away from it.
void blurUnless(const Selectable* pressed) {
    TextField* f = TextField::focusedField();
    if (f && f != pressed) f->endEdit();
}
}  // namespace

bool EventSystem::pointerDown(GameObject& target, int pointerId, Vec2 pixels) {
    Selectable* s = findSelectable(target);
    if (!s || !s->interactable || !s->isActiveAndEnabled()) return false;
    blurUnless(s);
    // Recorded before the call, so a press handler that leads to releaseWidget() finds this
    // pointer and can let it go.
    st().pressed[pointerId] = s;
    s->pointerDown(pointerId, pixels);
    return true;
}

bool EventSystem::pointerUp(int pointerId, Vec2 pixels, bool overTarget) {
    auto it = st().pressed.find(pointerId);
    if (it == st().pressed.end()) return false;
    Ref<Selectable> ref = it->second;
    // Erased before the widget is called, since its handlers may press or release pointers and
    // change the map; the copied Ref keeps track of the widget meanwhile.
    st().pressed.erase(it);
    if (Selectable* s = ref.get()) {
        s->pointerUp(pointerId, pixels, overTarget);
        return true;
    }
    return false;
}

bool EventSystem::click(GameObject& target) {
    if (!pointerDown(target, 0, {})) return false;
    // True means the release was delivered; the widget decides for itself whether that counts as a
    // click.
    return pointerUp(0, {}, true);
}

Selectable* EventSystem::pressedBy(int pointerId) {
    auto it = st().pressed.find(pointerId);
    return it == st().pressed.end() ? nullptr : it->second.get();
}

void EventSystem::processTouches() {
    State& s = st();
    for (const Touch& t : Input::touches()) {
        switch (t.phase) {
            case TouchPhase::Began: {
                // A finger that went down again without coming up first lets go of its widget.
                if (pressedBy(t.fingerId)) pointerUp(t.fingerId, t.position, false);
                // Picked after the old press is released, because those handlers may change what
                // lies under the finger.
                Selectable* w = pick(t.position);
                bool usable = w && w->interactable && w->isActiveAndEnabled();
                // A touch on empty space or on an unusable widget ends the text edit too.
                blurUnless(usable ? w : nullptr);
                if (usable) {
                    s.pressed[t.fingerId] = w;
                    w->pointerDown(t.fingerId, t.position);
                }
                break;
            }
            case TouchPhase::Moved:
                // No hit test here: the holder gets the movement even when the finger has left it.
                if (Selectable* w = pressedBy(t.fingerId)) w->pointerDrag(t.fingerId, t.position, t.deltaPosition);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                Selectable* w = pressedBy(t.fingerId);
                // A canceled touch counts as off the widget, so it releases without a click.
                bool over = w && t.phase == TouchPhase::Ended && pick(t.position) == w;
                pointerUp(t.fingerId, t.position, over);
                break;
            }
            case TouchPhase::Stationary: break;
        }
    }
}

void EventSystem::releaseWidget(Selectable& widget) {
    std::vector<int> pointers;
    for (auto it = st().pressed.begin(); it != st().pressed.end();) {
        Selectable* s = it->second.get();
        if (s == &widget) pointers.push_back(it->first);
        // A holder whose widget is gone holds nothing: drop it too.
        it = (s == &widget || !s) ? st().pressed.erase(it) : std::next(it);
    }
    // Called after the loop, with the entries already gone: handlers may change the map, which
    // could invalidate the iterator, and a nested call finds nothing left to release twice.
    for (int id : pointers) widget.pointerUp(id, {}, false);
}

// Forgets the held pointers without calling pointerUp(), so no release handlers run; the picker
// stays set.
void EventSystem::reset() { st().pressed.clear(); }

}  // namespace kd
