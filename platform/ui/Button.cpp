/*
 * Turns a press and its release into handler calls. A press runs onDown; the release runs onUp
 * and, if it ends inside a button that is still usable, goes on to fireClick(), which calls the
 * shared observer, then the onClick bindings, then the listeners added by code. A release without
 * an accepted press is dropped through the inherited pressed_.
 */
#include "platform/ui/Button.h"

#include "platform/scene/GameObject.h"

namespace kd {

int Button::addListener(std::function<void()> fn) {
    listeners_.emplace_back(nextListener_, std::move(fn));
    // Ids rise and are not reused: after 1 and 2, removing 1 still makes the next one 3.
    return nextListener_++;
}

void Button::removeListener(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
}

void Button::removeAllListeners() { listeners_.clear(); }

void Button::click() {
    pointerDown(0, {});
    pointerUp(0, {}, true);
}

void Button::pointerDown(int pointerId, Vec2 pixels) {
    if (!interactable || !isActiveAndEnabled()) return;
    Selectable::pointerDown(pointerId, pixels);
    auto bindings = onDown;
    for (auto& b : bindings) invoke(b);
}

void Button::pointerUp(int pointerId, Vec2 pixels, bool inside) {
    if (!pressed_) return;
    Selectable::pointerUp(pointerId, pixels, inside);
    auto bindings = onUp;
    for (auto& b : bindings) invoke(b);
    // Tested after the onUp handlers, so one that clears interactable cancels the click.
    if (inside && interactable && isActiveAndEnabled()) fireClick();
}

namespace {
std::function<void(Button&)>& clickObserver() {
    static std::function<void(Button&)> f;
    return f;
}
}  // namespace

void Button::setClickObserver(std::function<void(Button&)> observer) {
    clickObserver() = std::move(observer);
}

void Button::fireClick() {
    if (auto observer = clickObserver()) observer(*this);
    // Copies: a handler may change the listeners or destroy the button.
    auto bindings = onClick;
    // A listener removed during this click still runs; one added waits for the next.
    auto listeners = listeners_;
    Ref<Button> self = this;
    for (auto& b : bindings) invoke(b);
    for (auto& l : listeners) {
        if (!self) return;
        l.second();
    }
}

KD_COMPONENT(Button) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("onDown", &Button::onDown);
    t.field("onUp", &Button::onUp);
}

}  // namespace kd
