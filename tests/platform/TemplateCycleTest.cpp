// A template may hold instances of other templates, and reference them; one that holds itself,
// directly or through others, is refused with a message instead of being loaded over and over
// until the stack runs out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"
#include "tests/platform/TempDir.h"

namespace kd::test {
namespace {

// Writes small JSON templates into a temporary folder, then parses a scene whose one object is an
// instance of each in turn. Three rows close a loop, by a child instance, through a second
// template and through a component's reference, and must be refused; the last repeats templates
// without a loop and must load. Each engine reads templates from the temporary folder, so that has
// to be set before parsing.
TEST(TemplateCycleTest, ATemplateThatHoldsItselfIsRefused) {
    Log::setEcho(false);
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "templates");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / "templates" / (name + ".json"), std::ios::binary | std::ios::trunc) << text;
    };
    write("self", R"({"objects": [{"name": "S", "children": [{"name": "Again", "instance": "self"}]}]})");
    // ping holds pong and pong holds ping, so the loop shows only after a second file is opened.
    // The scene enters at ping, and ping is the name the refusal must give.
    write("ping", R"({"objects": [{"name": "P", "children": [{"name": "Pong", "instance": "pong"}]}]})");
    write("pong", R"({"objects": [{"name": "Q", "children": [{"name": "Ping", "instance": "ping"}]}]})");
    write("selfref", R"({"objects": [{"name": "R", "components": [{"type": "Toggle", "graphic": {"template": "selfref"}}]}]})");
    write("leaf", R"({"objects": [{"name": "Leaf", "tag": "leafy"}]})");
    write("branch", R"({"objects": [{"name": "B", "children": [{"name": "L1", "instance": "leaf"}, {"name": "L2", "instance": "leaf"}]}]})");
    write("tree", R"({"objects": [{"name": "T", "children": [{"name": "B1", "instance": "branch"}, {"name": "B2", "instance": "branch"}]}]})");

    struct Row {
        const char* name;
        const char* refusal;  // empty: loads
    };
    const Row rows[] = {
        {"self", "template \"self\" holds itself"},
        {"ping", "template \"ping\" holds itself"},
        {"selfref", "template \"selfref\" holds itself"},
        {"tree", ""},  // the same template twice, nested: no cycle
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both attempts of a row share this engine, so the second parse meets whatever state the
        // first one left.
        Engine engine;
        engine.setAssetDir(dir.path().string());
        const std::string scene = std::string(R"({"objects": [{"name": "Top", "instance": ")") + r.name + "\"}]}";
        for (int attempt = 0; attempt < 2; ++attempt) {  // a refusal leaves nothing behind that changes the next
            Result<ObjectTree> tree = SceneLoader::parse(engine, scene, "top.json");
            if (*r.refusal) {
                ASSERT_FALSE(tree);
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix check: file, object, then field.
                EXPECT_EQ(tree.error().rfind("top.json: Top: instance: ", 0), 0u) << tree.error();
                EXPECT_NE(tree.error().find(r.refusal), std::string::npos) << tree.error();
            } else {
                ASSERT_TRUE(tree) << tree.error();
                ASSERT_EQ(tree.value().roots.size(), 1u);
                GameObject* leaf = nullptr;
                // Instance names replace the names inside the templates, so the path reads
                // Top/B2/L2 and not T/B/Leaf. The tag is set only in leaf, so finding it here
                // shows it came up through branch and tree.
                for (auto& g : tree.value().objects)
                    if (g->path() == "Top/B2/L2") leaf = g.get();
                ASSERT_TRUE(leaf);
                EXPECT_EQ(leaf->tag(), "leafy");
            }
        }
    }
    SceneLoader::clearCache();
    Log::setEcho(true);
}

}  // namespace
}  // namespace kd::test
