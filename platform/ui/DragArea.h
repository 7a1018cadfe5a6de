#pragma once
// A screen area that reports finger drags (a camera pad). A finger that goes down inside the area
// drags it until it lifts, also when it wanders outside. Each movement event of that finger sets
// `delta` to the movement since the previous event, in screen pixels, and fires the drag
// handlers; a finger resting still leaves the last movement in place. When the finger lifts (or
// the area is hidden) the drag ends: `delta` becomes zero and the end handlers fire.

#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

class DragArea : public Selectable {
public:
    std::vector<HandlerBinding> onDrag;     ///< each movement; handlers read `delta()`
    std::vector<HandlerBinding> onEndDrag;  ///< the finger lifted

    bool dragging() const { return pressed_; }
    /// Pixels moved between the last two movement events of the dragging finger; zero when no
    /// drag is going on.
    Vec2 delta() const { return {delta_.x, delta_.y}; }

    /// Listeners made by code: called with the movement on each event, and at the drag's end.
    int addDragListener(std::function<void(Vec2)> fn);
    int addEndListener(std::function<void()> fn);
    void removeListener(int id);

    void pointerDown(int pointerId, Vec2 pixels) override;
    void pointerDrag(int pointerId, Vec2 pixels, Vec2 delta) override;
    void pointerUp(int pointerId, Vec2 pixels, bool inside) override;
    void onDisable() override;

private:
    void end();
    Vec3 delta_{};  // x, y in pixels; a vector so scripts can read it as `delta`
    int pointer_ = -1;
    std::vector<std::pair<int, std::function<void(Vec2)>>> dragListeners_;
    std::vector<std::pair<int, std::function<void()>>> endListeners_;
    int nextListener_ = 1;
    friend struct DragAreaAccess;
};

}  // namespace kd
