#pragma once
// Interface scenes for tests: a probe whose handlers record what widgets send, a fixed screen
// size, and helpers to place widgets in scene JSON by their screen rectangle.

#include <string>

#include "platform/input/Input.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {

/// Records every handler call in events() ("Hit 3", "Value 2.5", ...).
class UiTestProbe : public Component {
public:
    void Hit(int n) { events().push_back("Hit " + std::to_string(n)); }
    void Down(int n) { events().push_back("Down " + std::to_string(n)); }
    void Up(int n) { events().push_back("Up " + std::to_string(n)); }
    void Value(float v);
    void Flag(bool on) { events().push_back(on ? "Flag on" : "Flag off"); }
    void Typed(std::string s) { events().push_back("Typed " + s); }
    void Ended(std::string s) { events().push_back("Ended " + s); }
    void Drag() { events().push_back("Drag"); }
    void EndDrag() { events().push_back("EndDrag"); }
};

class UiFixture : public EngineFixture {
protected:
    UiFixture() { Input::setScreenSize(1280, 720); }
    ~UiFixture() override { Input::setScreenSize(1280, 720); }

    /// A touch of finger `id` at pixel `p`, then one frame.
    void touch(const char* phase, int id, Vec2 p) {
        std::string ph = phase;
        if (ph == "down") Input::touchDown(id, p);
        if (ph == "move") Input::touchMove(id, p);
        if (ph == "up") Input::touchUp(id, p);
        step(1);
    }
    Rect rectOf(const std::string& path) {
        Rect r;
        EXPECT_TRUE(UiSystem::screenRect(*at(path), r)) << path << " is not under a canvas";
        return r;
    }
};

/// A RectTransform pinned at the bottom left of its parent, `w` x `h` canvas units; the object's
/// position then is its bottom-left corner.
inline std::string placed(float w, float h) {
    std::string s = R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [)";
    s += std::to_string(w);
    s += ", ";
    s += std::to_string(h);
    s += "]}";
    return s;
}
/// A position [x, y, 0].
inline std::string at2(float x, float y) {
    std::string s = "[";
    s += std::to_string(x);
    s += ", ";
    s += std::to_string(y);
    s += ", 0]";
    return s;
}

/// A binding of `handler` on the object "Probe" with an int argument.
inline std::string call(const std::string& handler, int arg) {
    return R"({"target": "Probe", "call": "UiTestProbe.)" + handler + R"(", "arg": )" +
           std::to_string(arg) + "}";
}
inline std::string call(const std::string& handler) {
    return R"({"target": "Probe", "call": "UiTestProbe.)" + handler + R"("})";
}

}  // namespace kd::test
