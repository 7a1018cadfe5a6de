#include "platform/input/Input.h"

#include <algorithm>
#include <cassert>
#include <set>

namespace kd {
namespace {

struct TouchEvent {
    enum Kind { Down, Move, Up } kind;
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
};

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

void Input::touchDown(int id, Vec2 p) { st().pending.push_back({TouchEvent::Down, id, p}); }
void Input::touchMove(int id, Vec2 p) { st().pending.push_back({TouchEvent::Move, id, p}); }
void Input::touchUp(int id, Vec2 p) { st().pending.push_back({TouchEvent::Up, id, p}); }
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
    for (const TouchEvent& e : s.pending) {
        auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
        const bool liftedThisFrame = it != s.touches.end() && it->phase == TouchPhase::Ended;
        if (waiting.count(e.id) || (e.kind == TouchEvent::Up && began.count(e.id)) ||
            (e.kind == TouchEvent::Down && liftedThisFrame)) {
            waiting.insert(e.id);
            later.push_back(e);
            continue;
        }
        if (e.kind == TouchEvent::Down) began.insert(e.id);
        switch (e.kind) {
            case TouchEvent::Down:
                if (it == s.touches.end())
                    s.touches.push_back({e.id, e.pos, {}, TouchPhase::Began});
                else
                    *it = {e.id, e.pos, {}, TouchPhase::Began};
                break;
            case TouchEvent::Move:
                if (it != s.touches.end() && it->phase != TouchPhase::Ended) {
                    it->deltaPosition = it->deltaPosition + (e.pos - it->position);
                    it->position = e.pos;
                    if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                }
                break;
            case TouchEvent::Up:
                if (it != s.touches.end()) {
                    it->deltaPosition = it->deltaPosition + (e.pos - it->position);
                    it->position = e.pos;
                    it->phase = TouchPhase::Ended;
                }
                break;
        }
    }
    s.pending = std::move(later);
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
