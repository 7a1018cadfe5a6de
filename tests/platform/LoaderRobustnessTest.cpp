// Scene files are outside data: whatever a damaged file holds, the loader answers with a message
// that names the file, or with a scene, and never crashes (the sanitizer build checks the
// "never").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLoader.h"

namespace {

// A missing asset reads as an empty string, which the first test rules out with an assertion
// before it damages anything.
std::string readAsset(const std::string& rel) {
    std::ifstream in(std::filesystem::path(KESTRALA_SOURCE_DIR) / "assets" / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One random edit of the kind a damaged or hand-edited file shows.
std::string mutate(std::string s) {
    // JSON punctuation, digits and the letters of its literals, so that an edit often hits the
    // syntax and not just the inside of a name.
    static const std::string alphabet = "{}[]\":,.-0123456789eEtrufalsn #/\\ab";
    // An earlier edit may have cut the text to nothing, and the range below would then end at -1.
    if (s.empty()) return s;
    std::size_t at = static_cast<std::size_t>(kd::Random::range(0, static_cast<int>(s.size()) - 1));
    switch (kd::Random::range(0, 4)) {
        // erase() stops at the end of the text, so a count of 8 with 3 characters left removes 3.
        case 0: s.erase(at, static_cast<std::size_t>(kd::Random::range(1, 8))); break;
        case 1: s.insert(at, 1, alphabet[static_cast<std::size_t>(kd::Random::range(0, static_cast<int>(alphabet.size()) - 1))]); break;
        case 2: s[at] = alphabet[static_cast<std::size_t>(kd::Random::range(0, static_cast<int>(alphabet.size()) - 1))]; break;
        case 3: s.resize(at); break;  // a file cut short
        default: {                     // a stretch copied elsewhere
            std::size_t from = static_cast<std::size_t>(kd::Random::range(0, static_cast<int>(s.size()) - 1));
            // substr() also stops at the end, so the copied stretch is 24 characters or fewer.
            s.insert(at, s.substr(from, 24));
        }
    }
    return s;
}

TEST(LoaderRobustness, DamagedScenesAreRefusedWithTheFileNamedOrLoad) {
    kd::Log::setEcho(false);
    const std::string original = readAsset("scenes/sandbox_script.json");
    ASSERT_FALSE(original.empty());
    // A fixed seed repeats the same 400 damaged texts on every run, so the round number in a
    // failure message is enough to find its text again.
    kd::Random::seed(20261222);
    int refused = 0, loaded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = original;
        // One to four edits pile up on a fresh copy of the original.
        for (int edits = kd::Random::range(1, 4); edits > 0; --edits) text = mutate(text);
        // A new engine for each round, so nothing one damaged scene leaves behind can affect the
        // next.
        kd::Engine engine;
        engine.setAssetDir(std::string(KESTRALA_SOURCE_DIR) + "/assets");
        kd::Result<kd::ObjectTree> r = kd::SceneLoader::parse(engine, text, "damaged.json");
        if (r.ok()) {
            ++loaded;
            continue;
        }
        ++refused;
        // Position 0 makes this a check that the message begins with the file's name.
        EXPECT_EQ(r.error().rfind("damaged.json: ", 0), 0u) << "round " << round << ": " << r.error();
    }
    // Both outcomes happen: the edits are neither all harmless nor all fatal.
    EXPECT_GT(refused, 100);
    EXPECT_GT(loaded, 0);
    kd::Log::setEcho(true);
}

TEST(LoaderRobustness, AbsurdNestingIsRefusedNotFollowedOffTheStack) {
    kd::Log::setEcho(false);
    kd::Engine engine;
    // 100,000 levels deep: "children" within "children".
    std::string text = "{\"objects\": [";
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) text += "{\"name\": \"n\", \"children\": [";
    // Every level is closed again, so the text is well-formed JSON and its depth is the sole
    // reason to refuse it.
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    kd::Result<kd::ObjectTree> r = kd::SceneLoader::parse(engine, text, "deep.json");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("deep.json: "), std::string::npos) << r.error().substr(0, 200);
    EXPECT_NE(r.error().find("nested more than 200 deep"), std::string::npos) << r.error().substr(0, 200);
    kd::Log::setEcho(true);
}

TEST(LoaderRobustness, ADamagedSceneDuringPlayKeepsTheCurrentScene) {
    kd::Log::setEcho(false);
    kd::Engine engine;
    engine.setAssetDir(std::string(KESTRALA_SOURCE_DIR) + "/assets");
    ASSERT_TRUE(engine.loadNow("sandbox_script").ok());
    std::size_t before = engine.scene().objectCount();
    // The first 300 characters, so the JSON breaks off before its end.
    const std::string damaged = readAsset("scenes/sandbox_script.json").substr(0, 300);
    // The lambda captures by reference and runs at load time, so both engine and damaged must
    // still exist when the frame below calls it.
    engine.registerScene("damaged", [&] { return kd::SceneLoader::parse(engine, damaged, "damaged.json"); });
    engine.requestLoad("damaged");
    // requestLoad() only asks for the scene. The frame tries to load it, fails, and must leave the
    // running scene as it was.
    engine.frame(1.0 / 60);
    EXPECT_EQ(engine.activeSceneName(), "sandbox_script");
    EXPECT_EQ(engine.scene().objectCount(), before);
    EXPECT_EQ(engine.lastLoadError().rfind("scene \"damaged\" not loaded: damaged.json: ", 0), 0u)
        << engine.lastLoadError();
    kd::Log::setEcho(true);
}

}  // namespace
