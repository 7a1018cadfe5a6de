/*
 * Drives tweens on objects set in the scene and records what came of them. Forward() and Back()
 * share slide(), whose completion callback comes back by name to SetPassive(), which hides the
 * object and notes it. WiperOn() relies on ResetWiper() for a known start. The running field is a
 * snapshot that changes only when Count() is called.
 */
#include "sandbox/TweenSandbox.h"

#include "platform/scene/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/scene/TypeRegistry.h"
#include "garage/TweenMoves.h"

// Moves obj within one second to the local x and y of an anchor, with z set to 0. A missing
// object, an anchor past the end of the list or an empty slot means no move, and then no hiding
// either.
void TweenSandbox::slide(kd::GameObject* obj, int anchor, kd::GameObject* hideWhenDone) {
    if (!obj || anchor >= static_cast<int>(anchors.size()) || !anchors[anchor]) return;
    const kd::Vec3 slot = anchors[anchor]->transform().localPosition();
    kd::TweenArgs args;
    args.x(slot.x).y(slot.y).z(0).time(1).isLocal(true).ease(kd::Ease::EaseInOutExpo);
    // The callback is found by this name, so it must match the objectHandler registration below.
    if (hideWhenDone) args.onComplete("SetPassive", &gameObject(), hideWhenDone);
    kd::Tween::moveTo(obj, args);
}

void TweenSandbox::Forward() {
    if (!first || !second) return;
    // An earlier Back() may have hidden it, so it is shown before it slides in.
    second->setActive(true);
    slide(first.get(), 0, first.get());
    slide(second.get(), 1, nullptr);
}

void TweenSandbox::Back() {
    if (!first || !second) return;
    first->setActive(true);
    slide(first.get(), 1, nullptr);
    slide(second.get(), 2, second.get());
}

void TweenSandbox::SetPassive(kd::GameObject* obj) {
    if (!obj) return;
    obj->setActive(false);
    ++passiveCalls;
    lastPassive = obj->path();
}

void TweenSandbox::WiperOn() {
    // Ends a swing still under way and restores the start pose, so a second call does not begin
    // from a half-turned blade.
    ResetWiper();
    for (kd::GameObject* w : {wiperLeft.get(), wiperRight.get()})
        kd::Tween::rotateTo(w, kd::Tween::hash("z", 80, "isLocal", true, "loopType", "pingPong",
                                               "easeType", "linear"));
}

void TweenSandbox::WiperOff() {
    for (kd::GameObject* w : {wiperLeft.get(), wiperRight.get()})
        kd::Tween::rotateTo(w, kd::Tween::hash("z", 0, "isLocal", true, "easeType", "linear"));
}

void TweenSandbox::ResetWiper() {
    // Stopping comes before posing, since a live tween would go on writing the rotation.
    kd::Tween::stop(wiperLeft.get());
    kd::Tween::stop(wiperRight.get());
    if (wiperLeft) wiperLeft->transform().setLocalEulerAngles({-32, -10, 0});
    if (wiperRight) wiperRight->transform().setLocalEulerAngles({-44, -10, 0});
}

void TweenSandbox::Spin() {
    // rotateBy counts in whole turns, so 0.5 is 180 degrees; linear easing keeps the speed even
    // where one loop joins the next.
    kd::Tween::rotateBy(spinner.get(), kd::Tween::hash("y", 0.5, "loopType", "loop", "easeType", "linear"));
    kd::Tween::moveBy(bobber.get(), kd::Tween::hash("y", -0.8, "loopType", "pingPong", "easeType", "linear"));
}

void TweenSandbox::MoveSecond(float x) {
    TweenMoves::MoveX(second.get(), x, 25);
}

void TweenSandbox::StopAll() {
    kd::Tween::stopAll();
}

void TweenSandbox::Count() {
    running = static_cast<int>(kd::Tween::count());
}

KD_COMPONENT(TweenSandbox) {
    t.field("anchors", &TweenSandbox::anchors);
    t.field("first", &TweenSandbox::first);
    t.field("second", &TweenSandbox::second);
    t.field("wiperLeft", &TweenSandbox::wiperLeft);
    t.field("wiperRight", &TweenSandbox::wiperRight);
    t.field("spinner", &TweenSandbox::spinner);
    t.field("bobber", &TweenSandbox::bobber);
    t.field("passiveCalls", &TweenSandbox::passiveCalls);
    t.field("lastPassive", &TweenSandbox::lastPassive);
    t.field("running", &TweenSandbox::running);
    t.handler("Forward", &TweenSandbox::Forward);
    t.handler("Back", &TweenSandbox::Back);
    kd::Tween::objectHandler(t, "SetPassive", &TweenSandbox::SetPassive);
    t.handler("WiperOn", &TweenSandbox::WiperOn);
    t.handler("WiperOff", &TweenSandbox::WiperOff);
    t.handler("ResetWiper", &TweenSandbox::ResetWiper);
    t.handler("Spin", &TweenSandbox::Spin);
    t.handler("MoveSecond", &TweenSandbox::MoveSecond);
    t.handler("StopAll", &TweenSandbox::StopAll);
    t.handler("Count", &TweenSandbox::Count);
}
