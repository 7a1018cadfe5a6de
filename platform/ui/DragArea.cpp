/*
 * Follows one finger from press to release and reports its movement. pointerDown() claims the
 * finger in pointer_, pointerDrag() stores the movement in delta_ and calls the drag handlers, and
 * both a lift and a disable lead to end(), which resets the state before calling the end handlers.
 * Bindings run before code listeners in both cases.
 */
#include "platform/ui/DragArea.h"

#include "platform/scene/GameObject.h"

namespace kd {

int DragArea::addDragListener(std::function<void(Vec2)> fn) {
    dragListeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

int DragArea::addEndListener(std::function<void()> fn) {
    endListeners_.emplace_back(nextListener_, std::move(fn));
    // Shares its counter with addDragListener(), so an id belongs to one list and removeListener()
    // can search both without removing a stranger.
    return nextListener_++;
}

void DragArea::removeListener(int id) {
    std::erase_if(dragListeners_, [id](auto& l) { return l.first == id; });
    std::erase_if(endListeners_, [id](auto& l) { return l.first == id; });
}

void DragArea::pointerDown(int pointerId, Vec2 pixels) {
    if (!interactable || !isActiveAndEnabled() || pressed_) return;  // one finger drags at a time
    Selectable::pointerDown(pointerId, pixels);
    pointer_ = pointerId;
    delta_ = {};
}

void DragArea::pointerDrag(int pointerId, Vec2, Vec2 delta) {
    if (!pressed_ || pointerId != pointer_) return;
    // Stored before the handlers run: bindings are invoked without the movement and read it from
    // here.
    delta_ = {delta.x, delta.y, 0};
    // Copies: a handler may change the listeners or hide the area.
    Ref<DragArea> self = this;
    auto bindings = onDrag;
    auto listeners = dragListeners_;
    for (auto& b : bindings) invoke(b);
    for (auto& l : listeners) {
        if (!self) return;
        l.second(delta);
    }
}

void DragArea::pointerUp(int pointerId, Vec2 pixels, bool inside) {
    if (!pressed_ || pointerId != pointer_) return;
    Selectable::pointerUp(pointerId, pixels, inside);
    end();
}

void DragArea::onDisable() {
    Selectable::onDisable();  // the pointer lets go: that ends the drag
    // If the base call already cleared pressed_, the drag has ended and the end handlers must not
    // run twice.
    if (!pressed_) return;
    pressed_ = false;
    end();
}

void DragArea::end() {
    pointer_ = -1;
    delta_ = {};
    Ref<DragArea> self = this;
    auto bindings = onEndDrag;
    auto listeners = endListeners_;
    for (auto& b : bindings) invoke(b);
    for (auto& l : listeners) {
        // Once a listener has destroyed the area, the rest are skipped.
        if (!self) return;
        l.second();
    }
}

// The state scripts read: `dragging` and `delta` (x, y, 0).
struct DragAreaAccess {
    static bool* dragging(DragArea& d) { return &d.pressed_; }
    static Vec3* delta(DragArea& d) { return &d.delta_; }
};

KD_COMPONENT(DragArea) {
    t.field("interactable", &DragArea::interactable);
    t.fieldAt<bool>("dragging", &DragAreaAccess::dragging);
    t.fieldAt<Vec3>("delta", &DragAreaAccess::delta);
    t.field("onDrag", &DragArea::onDrag);
    t.field("onEndDrag", &DragArea::onEndDrag);
}

}  // namespace kd
