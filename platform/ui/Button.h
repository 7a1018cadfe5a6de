#pragma once
// A push button: handlers bound in data, plus listeners added by code at run time.

#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

class Button : public Selectable {
public:
    std::vector<HandlerBinding> onClick;  ///< bound in the scene; stay when listeners are removed
    std::vector<HandlerBinding> onDown;   ///< pointer went down
    std::vector<HandlerBinding> onUp;     ///< pointer came up (inside or not)

    /// Adds a click listener made by code; returns its id.
    int addListener(std::function<void()> fn);
    void removeListener(int id);
    /// Removes every listener added by code (bindings from the scene stay).
    void removeAllListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    /// A whole click from code, as a finger's press and release would make it.
    void click();

    /// Called with every button's click before its handlers (a screen's tap sound); an empty
    /// function removes it. One at a time: setting another replaces it.
    static void setClickObserver(std::function<void(Button&)> observer);

    void pointerDown(int pointerId, Vec2 pixels) override;
    void pointerUp(int pointerId, Vec2 pixels, bool inside) override;

private:
    void fireClick();
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace kd
