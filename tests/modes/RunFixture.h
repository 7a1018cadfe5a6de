#pragma once
// A play scene of the shipped assets with its Run template, the level rows read from the fixture
// record files in tests/scripts/levels, a saved store in memory and every static a run reads set
// back to its start value.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "driving/steer.h"
#include "driving/t_light_red.h"
#include "garage/Menu.h"
#include "modes/Checkpoint.h"
#include "modes/CollisionDetect.h"
#include "modes/Finish_Collision.h"
#include "modes/LevelRun.h"
#include "modes/LevelSpawn.h"
#include "modes/MissionComplatedBreak.h"
#include "modes/mission_failed.h"
#include "platform/core/GameTime.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "platform/store/SavedStore.h"
#include "state/Utilities.h"
#include "tests/platform/EngineFixture.h"
#include "vehicle/VehicleInputBridge.h"

namespace runtest {

inline std::string sourceDir() { return KESTRALA_SOURCE_DIR; }

class RunFixture : public kd::test::EngineFixture {
protected:
    RunFixture() {
        engine().setAssetDir(sourceDir() + "/assets");
        LevelSpawn::recordDir = sourceDir() + "/tests/scripts/levels";
        previousStore_ = kd::installSavedStore(kd::makeMemoryStore());
        resetStatics();
    }
    ~RunFixture() override {
        engine().setAssetDir("/nonexistent/kestrala-test-assets");
        LevelSpawn::recordDir.clear();
        kd::RewardedVideo::reset();
        kd::Reachability::setOverride(std::nullopt);
        resetStatics();
        kd::installSavedStore(std::move(previousStore_));
    }

    /// A fresh saved game and the statics at their start values, for the next row of a table.
    void freshRun() {
        kd::installSavedStore(kd::makeMemoryStore());
        kd::RewardedVideo::reset();
        kd::Reachability::setOverride(std::nullopt);
        resetStatics();
    }
    /// Every mode flag off, every selected index -1, every run flag clear.
    static void resetStatics() {
        for (bool* f : {&Menu::checkpoint, &Menu::career, &Menu::checkpointNew, &Menu::careerNew,
                        &Menu::city, &Menu::airport, &Menu::breaking, &Menu::lap, &Menu::race,
                        &Menu::mountain, &Menu::lapNew, &Menu::mapdrift})
            *f = false;
        for (const RunRules& r : RunRules::all()) *r.selected = -1;
        clearRunFlags();
        Checkpoint::time = 0;
        Checkpoint::cp_total = 0;
        steer::wheelAngle = 0;
        VehicleInputBridge::gaz = VehicleInputBridge::fren = VehicleInputBridge::elFreni = 0;
    }
    static void clearRunFlags() {
        CollisionDetect::gameOver = false;
        mission_failed::m_failed = false;
        Finish_Collision::Finish = false;
        MissionComplatedBreak::collectNumber = 0;
        t_light_red::kirmizi = false;
        Checkpoint::cp_point = 0;
    }

    /// Loads a shipped play scene outside a frame and runs its first frames.
    void enter(const std::string& scene, int settleFrames = 2) {
        kd::Result<void> r = engine().loadNow(scene);
        ASSERT_TRUE(r) << r.error();
        frames(settleFrames);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(1.0 / 60);
    }
    /// Runs frames until a requested load has happened (at most a few).
    void frameThroughLoad() { frames(2); }

    kd::GameObject* at(const std::string& path) { return scene().findPath(path); }
    bool shown(const std::string& path) {
        kd::GameObject* g = at(path);
        EXPECT_NE(g, nullptr) << path;
        return g && g->activeInHierarchy();
    }
    /// The roots the spawner made from a row ("level_park_1").
    int levelObjects() {
        int n = 0;
        for (kd::GameObject* g : scene().roots())
            if (g->name().rfind("level_", 0) == 0 && !g->isDestroyed()) ++n;
        return n;
    }
    template <class M>
    M& manager() {
        M* m = scene().findObjectOfType<M>(true);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    kd::SavedStore& store() { return kd::savedStore(); }

private:
    std::unique_ptr<kd::SavedStore> previousStore_;
};

}  // namespace runtest
