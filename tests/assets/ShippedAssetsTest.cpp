// Every scene and template the game ships must load through the real loader.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Templates.h"

namespace fs = std::filesystem;

namespace {

// Each asset name found on disk goes to a fresh engine, so a new scene or template is covered
// without a list to maintain. The helper keeps the .json files and returns their names without the
// extension, which is the form the loaders take, sorted so runs go in the same order. A missing
// folder gives an empty list, which the scene test rejects before its loop starts.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> out;
    if (!fs::is_directory(dir)) return out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ShippedAssets, EverySceneLoadsAndRunsAFrame) {
    fs::path assets = fs::path(KESTRALA_SOURCE_DIR) / "assets";
    auto scenes = namesIn(assets / "scenes");
    ASSERT_FALSE(scenes.empty());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "menu"), scenes.end()) << "the game starts in \"menu\"";
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        // A new engine for each name, so a scene cannot lean on what an earlier one loaded.
        kd::Engine engine;
        engine.setAssetDir(assets.string());
        kd::Result<void> r = engine.loadNow(name);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(engine.activeSceneName(), name);
        // Loading alone would not run the scene's first update; one sixtieth of a second does.
        engine.frame(1.0 / 60);
    }
}

TEST(ShippedAssets, EveryTemplateLoads) {
    fs::path assets = fs::path(KESTRALA_SOURCE_DIR) / "assets";
    for (const std::string& name : namesIn(assets / "templates")) {
        SCOPED_TRACE(name);
        kd::Engine engine;
        engine.setAssetDir(assets.string());
        auto t = engine.templates().get(name);
        ASSERT_TRUE(t.ok()) << t.error();
        EXPECT_NE(t.value(), nullptr);
    }
}

}  // namespace
