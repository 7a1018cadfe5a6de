/*
 * Lets one video panel run at a time and decides which kind the next request builds. show() spends
 * the chosen Next, gives the callback to a scripted panel or a timed clip in the engine's scene,
 * and keeps the panel so that showing() can tell whether its result is still due.
 */
#include "platform/services/RewardedVideo.h"

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/VideoPanel.h"

namespace kd {

namespace {

struct State {
    Ref<VideoPanel> current;
    RewardedVideo::Next next = RewardedVideo::Next::Play;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

bool RewardedVideo::showing() {
    VideoPanel* p = state().current.get();
    return p && p->pending() && !p->gameObject().isDestroyed();
}

bool RewardedVideo::isReady() {
    return !showing() && state().next != Next::None && Engine::currentOrNull() != nullptr;
}

void RewardedVideo::show(std::function<void(bool)> done) {
    State& s = state();
    Engine* engine = Engine::currentOrNull();
    if (!done || !engine || showing()) return;
    Next how = s.next;
    // Restored before the switch, so a None also lasts for one request. Requests turned away above
    // leave the choice in place.
    s.next = Next::Play;
    switch (how) {
        case Next::None: return;
        case Next::Complete:
        case Next::Abort:
            s.current = VideoPanel::buildScripted(engine->scene(), std::move(done), how == Next::Complete);
            return;
        case Next::Play:
            s.current = VideoPanel::buildClip(engine->scene(), std::move(done), kLength);
            return;
    }
}

void RewardedVideo::setNext(Next n) {
    state().next = n;
}

RewardedVideo::Next RewardedVideo::next() {
    return state().next;
}

void RewardedVideo::reset() {
    State& s = state();
    if (VideoPanel* p = s.current.get()) {
        if (Engine* e = Engine::currentOrNull()) e->destroy(&p->gameObject());
    }
    // The reference is dropped even when no engine is there to destroy the panel.
    s.current.reset();
    s.next = Next::Play;
}

}  // namespace kd
