// Scene and template files keep their parsed text between loads (the menu is loaded again after
// every level). A kept parse must never stand in for a file that changed: not when the edit
// keeps the size and the time stamp, not when the file breaks, not when it goes away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Text.h"
#include "tests/platform/TempDir.h"

namespace kd::test {
namespace {

class SceneLoadCacheTest : public ::testing::Test {
protected:
    SceneLoadCacheTest() {
        Log::setEcho(false);
        SceneLoader::clearCache();
        std::filesystem::create_directories(dir_.path() / "scenes");
        std::filesystem::create_directories(dir_.path() / "templates");
        engine_.setAssetDir(dir_.path().string());
    }
    ~SceneLoadCacheTest() override {
        SceneLoader::clearCache();
        Log::setEcho(true);
    }

    std::filesystem::path file(const std::string& rel) { return dir_.path() / rel; }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(file(rel), std::ios::binary | std::ios::trunc) << text;
    }
    // Rewrites a file keeping its size and time stamp, as a quick edit within one clock tick can.
    void writeSameStamp(const std::string& rel, const std::string& text) {
        auto stamp = std::filesystem::last_write_time(file(rel));
        ASSERT_EQ(std::filesystem::file_size(file(rel)), text.size());
        write(rel, text);
        std::filesystem::last_write_time(file(rel), stamp);
    }
    /// The text of the label in the loaded scene, or why there is none.
    std::string label() {
        GameObject* g = engine_.scene().findPath("Canvas/Label");
        if (!g) return "(no label)";
        auto* t = g->getComponent<Text>();
        return t ? t->text : "(no text)";
    }
    static std::string scene(const std::string& text) {
        return R"({"objects": [{"name": "Canvas", "children": [{"name": "Label", "components": [{"type": "Text", "text": ")" +
               text + R"("}]}]}]})";
    }

    TempDir dir_;
    Engine engine_;
};

TEST_F(SceneLoadCacheTest, ALoadAgainUsesTheKeptParseUntilTheFileChanges) {
    write("scenes/menu.json", scene("AAAA"));
    write("scenes/level.json", R"({"objects": [{"name": "Level"}]})");
    struct Step {
        const char* what;
        std::string text;  // the menu file before the load; empty: unchanged
        bool sameStamp;
        std::string shown;
    };
    const std::vector<Step> steps = {
        {"first load", "", false, "AAAA"},
        {"again, unchanged", "", false, "AAAA"},
        {"edited, same size and time stamp", scene("BBBB"), true, "BBBB"},
        {"edited, longer", scene("CCCCCC"), false, "CCCCCC"},
        {"edited back to an earlier text", scene("AAAA"), false, "AAAA"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (!s.text.empty()) {
            if (s.sameStamp)
                writeSameStamp("scenes/menu.json", s.text);
            else
                write("scenes/menu.json", s.text);
        }
        Result<void> r = engine_.loadNow("menu");
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(label(), s.shown);
        EXPECT_EQ(engine_.scene().objectCount(), 2u);
        ASSERT_TRUE(engine_.loadNow("level"));
        EXPECT_EQ(engine_.scene().objectCount(), 1u);
        EXPECT_EQ(SceneLoader::cachedDocuments(), 2u) << "one kept parse per file, the old one replaced";
    }
    // Each load builds new objects from the kept parse: nothing of an earlier load is shared.
    ASSERT_TRUE(engine_.loadNow("menu"));
    Ref<GameObject> first = engine_.scene().findPath("Canvas/Label");
    ASSERT_TRUE(first);
    first->getComponent<Text>()->text = "changed by the game";
    ASSERT_TRUE(engine_.loadNow("menu"));
    EXPECT_FALSE(first) << "the earlier load's objects went with it";
    EXPECT_EQ(label(), "AAAA");
}

// A kept file that breaks is refused with the message a first load of it gives, and the scene
// that is up stays.
TEST_F(SceneLoadCacheTest, AFileThatBreaksIsRefusedWithItsMessage) {
    const std::string good = scene("GOOD");
    struct Row {
        const char* what;
        std::string text;
        std::string message;  // after "scene "menu" not loaded: "
    };
    const std::string path = file("scenes/menu.json").string();
    const std::vector<Row> rows = {
        {"cut short", good.substr(0, 40),
         path + ": not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 41: syntax error "
                "while parsing object key - invalid string: missing closing quote; last read: '\"childre'; expected "
                "string literal"},
        {"same size, a bracket gone", std::string(good).replace(good.find('['), 1, " "),
         path + ": not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 115: syntax error "
                "while parsing object - unexpected ']'; expected '}'"},
        {"a number beyond any double", R"({"objects": [], "comment": 1e400})",
         path + ": not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
        {"good JSON, unknown type", std::string(good).replace(good.find("Text"), 4, "Txet"),
         path + R"(: Canvas/Label: components[0]: unknown component type "Txet")"},
        {"emptied", "", path + ": not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 1: "
                           "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        write("scenes/menu.json", good);
        ASSERT_TRUE(engine_.loadNow("menu"));
        ASSERT_TRUE(engine_.loadNow("menu")) << "served from the kept parse";
        if (r.text.size() == good.size())
            writeSameStamp("scenes/menu.json", r.text);
        else
            write("scenes/menu.json", r.text);
        for (int attempt = 0; attempt < 2; ++attempt) {
            Result<void> res = engine_.loadNow("menu");
            ASSERT_FALSE(res);
            EXPECT_EQ(res.error(), "scene \"menu\" not loaded: " + r.message);
            EXPECT_EQ(label(), "GOOD") << "the scene that is up stays";
        }
    }
    // Removed: refused as a missing file, though its parse was kept.
    write("scenes/menu.json", good);
    ASSERT_TRUE(engine_.loadNow("menu"));
    std::filesystem::remove(file("scenes/menu.json"));
    Result<void> res = engine_.loadNow("menu");
    ASSERT_FALSE(res);
    EXPECT_EQ(res.error(), "scene \"menu\" not loaded: no scene \"menu\" (" + path + ": cannot be read)");
}

TEST_F(SceneLoadCacheTest, TemplatesReadAgainAfterAClearSeeTheirEdits) {
    write("templates/crate.json", R"({"objects": [{"name": "Crate", "tag": "AAAA"}]})");
    Result<GameObject*> t = engine_.templates().get("crate");
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(t.value()->tag(), "AAAA");
    engine_.templates().clear();
    writeSameStamp("templates/crate.json", R"({"objects": [{"name": "Crate", "tag": "BBBB"}]})");
    t = engine_.templates().get("crate");
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(t.value()->tag(), "BBBB");
    engine_.templates().clear();
    write("templates/crate.json", R"({"objects": [{"name": "Crate", "tag": 5}]})");
    t = engine_.templates().get("crate");
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error(), file("templates/crate.json").string() + ": Crate: tag: must be a text");
}

// The number of kept parses stays bounded however many files are loaded.
TEST_F(SceneLoadCacheTest, OnlyAFewRecentFilesAreKept) {
    for (int i = 0; i < 20; ++i) {
        std::string name = "s";
        name += std::to_string(i);
        write("scenes/" + name + ".json", scene(name));
        ASSERT_TRUE(engine_.loadNow(name));
        EXPECT_EQ(label(), name);
    }
    EXPECT_GT(SceneLoader::cachedDocuments(), 0u);
    EXPECT_LE(SceneLoader::cachedDocuments(), 8u);
    SceneLoader::clearCache();
    EXPECT_EQ(SceneLoader::cachedDocuments(), 0u);
    ASSERT_TRUE(engine_.loadNow("s3"));
    EXPECT_EQ(label(), "s3");
}

}  // namespace
}  // namespace kd::test
