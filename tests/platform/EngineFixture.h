#pragma once
// A small engine for tests: scenes registered from JSON text, frames stepped by hand, and a shared
// event log that test components write to ("Name:update").

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"

namespace kd::test {

/// Events recorded by test components, oldest first.
inline std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

/// The events whose text starts with `prefix` ("B:" for everything object B did).
inline std::vector<std::string> eventsOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : events())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

inline bool logged(const std::string& e) {
    for (const std::string& x : events())
        if (x == e) return true;
    return false;
}

/// Index of the first event `e`, or -1.
inline int indexOf(const std::string& e) {
    for (std::size_t i = 0; i < events().size(); ++i)
        if (events()[i] == e) return static_cast<int>(i);
    return -1;
}

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        Log::setEcho(false);
        Log::clear();
        events().clear();
        engine_ = std::make_unique<Engine>();
        // Tests never read the game's assets by accident.
        engine_->setAssetDir("/nonexistent/kestrala-test-assets");
    }
    ~EngineFixture() override {
        engine_.reset();
        EventSystem::setPicker({});
        events().clear();
        Log::setEcho(true);
    }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }

    /// Registers a scene built from JSON text; messages name it "NAME.json".
    void addScene(const std::string& name, std::string json) {
        Engine* e = engine_.get();
        engine_->registerScene(name, [e, name, json] { return SceneLoader::parse(*e, json, name + ".json"); });
    }
    /// Registers and loads a scene outside a frame, failing the test on an error.
    void loadScene(const std::string& name, std::string json) {
        addScene(name, std::move(json));
        Result<void> r = engine_->loadNow(name);
        ASSERT_TRUE(r) << r.error();
    }
    /// Stores a template parsed from JSON text.
    GameObject* addTemplate(const std::string& name, const std::string& json) {
        Result<ObjectTree> t = SceneLoader::parse(*engine_, json, name + ".json");
        EXPECT_TRUE(t) << t.error();
        if (!t) return nullptr;
        return engine_->templates().add(name, std::move(t.value()));
    }

    void step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) engine_->frame(dt);
    }
    /// Any object, active or not, at a path from a root.
    GameObject* at(const std::string& path) { return scene().findPath(path); }
    template <class T>
    T* comp(const std::string& path) {
        GameObject* g = at(path);
        return g ? g->getComponent<T>() : nullptr;
    }

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace kd::test
