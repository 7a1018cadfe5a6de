#include "platform/input/Input.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Log.h"

namespace kd {
namespace {

struct TouchEvent {
    // CancelAll stands for a Cancel of every finger down when it is applied.
    enum Kind { Down, Move, Up, Cancel, CancelAll } kind;
    int id;
    Vec2 pos;
};

struct State {
    std::vector<Touch> touches;
    std::vector<TouchEvent> pending;
    std::set<std::string> held, down, up;
    std::vector<std::pair<std::string, bool>> pendingKeys;
    std::string typed, pendingTyped;
    Vec3 accel{0, 0, -1};
    int width = 1280, height = 720;
    std::map<std::string, AxisState, std::less<>> axes;
    std::map<std::string, float, std::less<>> padAxes;
    // A flood is warned about once: again only after a frame without an overflow.
    bool warnedFull = false;
    bool overflowed = false;  // since the last frame
};

bool isOver(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

void warnOnce(State& s, const char* what) {
    s.overflowed = true;
    if (s.warnedFull) return;
    s.warnedFull = true;
    Log::warning(std::string("touch input: ") + what + "; the extra touches are ignored");
}

/// Whether events of finger `id` can mean anything: it is tracked, or its press is queued.
bool known(const State& s, int id) {
    for (const Touch& t : s.touches)
        if (t.fingerId == id) return true;
    for (const TouchEvent& e : s.pending)
        if (e.kind == TouchEvent::Down && e.id == id) return true;
    return false;
}

/// Fingers tracked or waiting to be: the tracked ones and the distinct new ids queued down.
std::size_t fingersInUse(const State& s) {
    std::set<int> ids;
    for (const Touch& t : s.touches) ids.insert(t.fingerId);
    for (const TouchEvent& e : s.pending)
        if (e.kind == TouchEvent::Down) ids.insert(e.id);
    return ids.size();
}

/// Queues a touch event within the caps, or drops it.
void queue(State& s, TouchEvent e) {
    if (e.kind == TouchEvent::Down) {
        if (!known(s, e.id) && fingersInUse(s) >= static_cast<std::size_t>(Input::kMaxTouches)) {
            warnOnce(s, "more fingers than can be tracked");
            return;
        }
    } else if (e.kind != TouchEvent::CancelAll && !known(s, e.id)) {
        return;  // a move or release of a finger that is not down means nothing
    }
    if (e.kind == TouchEvent::Move) {
        // The latest position is what counts: a move right after a move of the same finger
        // replaces it.
        for (auto it = s.pending.rbegin(); it != s.pending.rend(); ++it) {
            if (it->kind == TouchEvent::CancelAll) break;
            if (it->id != e.id) continue;
            if (it->kind == TouchEvent::Move) {
                it->pos = e.pos;
                return;
            }
            break;
        }
    }
    // Releases may use twice the room, so a full queue still lets fingers go.
    const std::size_t cap = Input::kMaxPendingTouchEvents;
    const bool release = e.kind == TouchEvent::Up || e.kind == TouchEvent::CancelAll;
    if (s.pending.size() >= (release ? 2 * cap : cap)) {
        warnOnce(s, "too many events between two frames");
        return;
    }
    s.pending.push_back(e);
}

State& st() {
    static State s;
    return s;
}

}  // namespace

int Input::touchCount() { return static_cast<int>(st().touches.size()); }
const Touch& Input::getTouch(int index) {
    assert(index >= 0 && index < touchCount() && "getTouch: index out of range; check touchCount()");
    return st().touches[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return st().touches; }
bool Input::getKey(const std::string& n) { return st().held.count(n) != 0; }
bool Input::getKeyDown(const std::string& n) { return st().down.count(n) != 0; }
bool Input::getKeyUp(const std::string& n) { return st().up.count(n) != 0; }
bool Input::anyKey() { return !st().held.empty() || !st().up.empty(); }
Vec3 Input::acceleration() { return st().accel; }
int Input::screenWidth() { return st().width; }
int Input::screenHeight() { return st().height; }
Vec2 Input::toGui(Vec2 p) { return {p.x, static_cast<float>(st().height) - p.y}; }
const std::string& Input::inputString() { return st().typed; }

AxisState Input::axis(const std::string& name) {
    auto it = st().axes.find(name);
    return it == st().axes.end() ? AxisState{} : it->second;
}
float Input::padAxis(const std::string& name) {
    auto it = st().padAxes.find(name);
    return it == st().padAxes.end() ? 0.0f : it->second;
}
void Input::setAxis(const std::string& name, AxisState a) {
    a.keys = std::clamp(a.keys, -1, 1);
    a.stick = std::isfinite(a.stick) ? std::clamp(a.stick, -1.0f, 1.0f) : 0.0f;
    st().axes[name] = a;
}
void Input::setPadAxis(const std::string& name, float v) {
    st().padAxes[name] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

// Negative ids are the key bindings' pointers: a finger never takes one.
void Input::touchDown(int id, Vec2 p) {
    if (id >= 0) queue(st(), {TouchEvent::Down, id, p});
}
void Input::touchMove(int id, Vec2 p) {
    if (id >= 0) queue(st(), {TouchEvent::Move, id, p});
}
void Input::touchUp(int id, Vec2 p) {
    if (id >= 0) queue(st(), {TouchEvent::Up, id, p});
}
void Input::cancelTouches() { queue(st(), {TouchEvent::CancelAll, -1, {}}); }
int Input::pendingTouchEvents() { return static_cast<int>(st().pending.size()); }
void Input::keyDown(const std::string& n) { st().pendingKeys.emplace_back(n, true); }
void Input::keyUp(const std::string& n) { st().pendingKeys.emplace_back(n, false); }
void Input::typeText(const std::string& utf8) { st().pendingTyped += utf8; }
void Input::setAcceleration(Vec3 g) { st().accel = g; }
void Input::setScreenSize(int w, int h) {
    st().width = std::max(1, w);
    st().height = std::max(1, h);
}

void Input::beginFrame() {
    State& s = st();
    // Touches that ended last frame are gone; the rest are stationary until they move.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // Events of a finger that began this frame wait from its release on, with everything after
    // it for that finger, until the next frame. So does a new press on an id whose finger lifted
    // this frame (phones give a freed id to the next finger): the release is seen first.
    std::vector<TouchEvent> later;
    std::set<int> began, waiting;
    // A cancel of every finger becomes one cancel per finger down at that point.
    std::vector<TouchEvent> events;
    events.reserve(s.pending.size());
    for (std::size_t i = 0; i < s.pending.size(); ++i) {
        const TouchEvent& e = s.pending[i];
        if (e.kind != TouchEvent::CancelAll) {
            events.push_back(e);
            continue;
        }
        std::set<int> down;
        for (const Touch& t : s.touches)
            if (!isOver(t)) down.insert(t.fingerId);
        // Fingers that went down earlier in the queue, and not up since, are down too.
        for (const TouchEvent& f : events) {
            if (f.kind == TouchEvent::Down) down.insert(f.id);
            if (f.kind == TouchEvent::Up || f.kind == TouchEvent::Cancel) down.erase(f.id);
        }
        for (int id : down) events.push_back({TouchEvent::Cancel, id, {}});
    }
    for (const TouchEvent& e : events) {
        auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
        const bool liftedThisFrame = it != s.touches.end() && isOver(*it);
        const bool release = e.kind == TouchEvent::Up || e.kind == TouchEvent::Cancel;
        if (waiting.count(e.id) || (release && began.count(e.id)) ||
            (e.kind == TouchEvent::Down && liftedThisFrame)) {
            waiting.insert(e.id);
            later.push_back(e);
            continue;
        }
        switch (e.kind) {
            case TouchEvent::Down:
                if (it == s.touches.end()) {
                    if (s.touches.size() >= static_cast<std::size_t>(kMaxTouches)) {
                        warnOnce(s, "more fingers than can be tracked");
                        break;
                    }
                    s.touches.push_back({e.id, e.pos, {}, TouchPhase::Began});
                } else {
                    *it = {e.id, e.pos, {}, TouchPhase::Began};
                }
                began.insert(e.id);
                break;
            case TouchEvent::Move:
                if (it != s.touches.end() && !isOver(*it)) {
                    it->deltaPosition = it->deltaPosition + (e.pos - it->position);
                    it->position = e.pos;
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case TouchEvent::Up:
                if (it != s.touches.end() && !isOver(*it)) {
                    it->deltaPosition = it->deltaPosition + (e.pos - it->position);
                    it->position = e.pos;
                    it->phase = TouchPhase::Ended;
                }
                break;
            case TouchEvent::Cancel:
                if (it != s.touches.end() && !isOver(*it)) it->phase = TouchPhase::Canceled;
                break;
            case TouchEvent::CancelAll:
                break;  // expanded above
        }
    }
    s.pending = std::move(later);
    if (!s.overflowed) s.warnedFull = false;
    s.overflowed = false;
    s.down.clear();
    s.up.clear();
    for (auto& [name, isDown] : s.pendingKeys) {
        if (isDown) {
            if (s.held.insert(name).second) s.down.insert(name);
        } else if (s.held.erase(name)) {
            s.up.insert(name);
        }
    }
    s.pendingKeys.clear();
    s.typed = std::move(s.pendingTyped);
    s.pendingTyped.clear();
}

void Input::reset() {
    State& s = st();
    int w = s.width, h = s.height;
    s = State{};
    s.width = w;
    s.height = h;
}

}  // namespace kd
