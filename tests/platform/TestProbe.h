#pragma once
// A component that writes each hook it receives to the shared event log as "label:hook", and can
// run a test's action inside any hook.

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {

class TestProbe : public Component {
public:
    using Action = std::function<void(TestProbe&)>;

    std::string label;  ///< name in the log; the object's name when empty
    Action atCreate, atEnable, atDisable, atStart, atFixed, atUpdate, atLate, atGui, atDestroy;
    Action atTriggerEnter;
    /// Runs in every probe's onCreate (the loader makes probes before a test can reach them).
    static inline Action createHook;

    std::string who() const { return label.empty() ? gameObject().name() : label; }
    void rec(const std::string& what) { events().push_back(who() + ":" + what); }

    void onCreate() override { hook("create", atCreate, &createHook); }
    void onEnable() override { hook("enable", atEnable); }
    void onDisable() override { hook("disable", atDisable); }
    void start() override { hook("start", atStart); }
    void fixedUpdate() override { hook("fixed", atFixed); }
    void update() override { hook("update", atUpdate); }
    void lateUpdate() override { hook("late", atLate); }
    void onGui() override { hook("gui", atGui); }
    void onDestroy() override { hook("destroy", atDestroy); }
    void onTriggerEnter(const TriggerContact& c) override {
        rec("trigIn(" + (c.other ? c.other->name() : std::string("null")) + ")");
        if (atTriggerEnter) atTriggerEnter(*this);
    }
    void onTriggerExit(const TriggerContact& c) override {
        rec("trigOut(" + (c.other ? c.other->name() : std::string("null")) + ")");
    }
    void onCollisionEnter(const Collision& c) override {
        rec("hit(" + (c.other ? c.other->name() : std::string("null")) + "," +
            std::to_string(static_cast<int>(c.normal.x)) + ")");
    }

private:
    void hook(const char* what, const Action& a, const Action* global = nullptr) {
        rec(what);
        if (global && *global) (*global)(*this);
        if (a) a(*this);
    }
};

}  // namespace kd::test
