// A reference in scene data may wrap its path in {"path": ...}; a file that wraps it again and
// again, absurdly deep, is answered like any other file (the JSON reader itself takes any depth,
// so the loader must not follow such a nest down the stack).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Toggle.h"

namespace kd::test {
namespace {

// A scene whose toggle's "graphic" is `ref`.
std::string sceneWith(const std::string& ref) {
    return R"({"objects": [{"name": "Mark"}, {"name": "Box", "components": [{"type": "Toggle", "graphic": )" + ref +
           "}]}]}";
}
std::string wrapped(const std::string& inner, int times) {
    std::string s;
    s.reserve(inner.size() + static_cast<std::size_t>(times) * 11);
    for (int i = 0; i < times; ++i) s += "{\"path\": ";
    s += inner;
    s.append(static_cast<std::size_t>(times), '}');
    return s;
}

TEST(SceneRefNestingTest, WrappedPathsResolveAtAnyDepth) {
    Log::setEcho(false);
    struct Row {
        const char* what;
        std::string ref;
        bool found;  // the graphic is "Mark"; false: refused with "no object at"
    };
    const Row rows[] = {
        {"plain path", "\"Mark\"", true},
        {"wrapped once", wrapped("\"Mark\"", 1), true},
        {"wrapped twice", wrapped("\"Mark\"", 2), true},
        {"wrapped 200000 times", wrapped("\"Mark\"", 200000), true},
        {"wrapped deep, missing", wrapped("\"Nobody\"", 200000), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Engine engine;
        Result<ObjectTree> tree = SceneLoader::parse(engine, sceneWith(r.ref), "wrap.json");
        if (!r.found) {
            ASSERT_FALSE(tree);
            EXPECT_EQ(tree.error().rfind("wrap.json: ", 0), 0u) << tree.error().substr(0, 200);
            EXPECT_NE(tree.error().find("no object at \"Nobody\""), std::string::npos) << tree.error().substr(0, 200);
            continue;
        }
        ASSERT_TRUE(tree) << tree.error().substr(0, 200);
        ASSERT_EQ(tree.value().roots.size(), 2u);
        auto* toggle = tree.value().roots[1]->getComponent<Toggle>();
        ASSERT_TRUE(toggle);
        ASSERT_TRUE(toggle->graphic);
        EXPECT_EQ(toggle->graphic.get(), tree.value().roots[0]);
    }
    // A wrapped null clears the reference; a wrapped number is refused.
    {
        Engine engine;
        Result<ObjectTree> tree = SceneLoader::parse(engine, sceneWith(wrapped("null", 50000)), "wrap.json");
        ASSERT_TRUE(tree) << tree.error().substr(0, 200);
        EXPECT_FALSE(tree.value().roots[1]->getComponent<Toggle>()->graphic);
        Result<ObjectTree> bad = SceneLoader::parse(engine, sceneWith(wrapped("5", 50000)), "wrap.json");
        ASSERT_FALSE(bad);
        EXPECT_NE(bad.error().find("expected a path, null or"), std::string::npos) << bad.error().substr(0, 200);
    }
    Log::setEcho(true);
}

}  // namespace
}  // namespace kd::test
