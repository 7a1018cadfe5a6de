#pragma once
// The levels of a levelled mode as rows of its record file, `assets/levels/<mode>.json`, and the
// level object built from one row. The format is in docs/levels.md.
//
//   kd::Result<LevelRecordFile> file = LevelRecords::load(engine, "park", 40);
//   if (!file) { kd::Log::warning(file.error()); return; }
//   int index = Level_Park::selectedLeveL_park;
//   kd::Result<kd::GameObject*> level = LevelRecords::spawn(engine, file.value(), index);
//
// The level object (a root at the world origin, unrotated, named "level_<mode>_<N>", N counted
// from 1) holds what the level managers look up in the scene when a run starts:
//   LevelMoney (money) and, for a row with a collect count, CountNumber on the root;
//   "levelTime"     a child with the DestroyPin whose timer is the level time;
//   "carPos"        a child standing at the car's start pose;
//   "finish"        the finish spot, where the row gives one;
//   "checkpoints"   children "pt_0", "pt_1", ... at the chain's positions in driving order;
// then the row's placements (template copies with their overrides), in the row's order.
//
// Loading checks every row (known venue scene and templates, finite poses, time above 0, money
// and collect count not negative, the row count when the caller gives one); a placement's
// overrides are checked when its row is built. Every refusal names the file, the row and the
// field: "assets/levels/park.json: levels[2].time: must be a number above 0 (seconds)".

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/scene/JsonRecord.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"

namespace kd {
class Engine;
class GameObject;
}  // namespace kd

/// One level: one row of a record file.
struct LevelRow {
    std::string venue;                   ///< the scene the level is played in
    kd::Vec3 startPosition;              ///< m, world: where the car starts
    kd::Vec3 startEuler;                 ///< degrees: the car's start rotation
    float time = 90;                     ///< s, the level time, above 0
    int money = 0;                       ///< money units paid at the finish, 0 or more
    int collect = 0;                     ///< hits a break level asks for; 0 when not counted
    bool hasFinish = false;              ///< the row places a finish spot
    kd::Vec3 finish;                     ///< m, in the level object: the finish spot
    std::vector<kd::Vec3> checkpoints;   ///< m, in the level object: the chain in driving order
    std::vector<std::string> templates;  ///< the placements' templates, in order
    kd::JsonValue placements;            ///< the placements as written (not valid when none)
};

/// A read record file; its rows point into the parsed text it keeps.
struct LevelRecordFile {
    std::string path;  ///< as messages name it
    std::string mode;  ///< the file's name: "park" for assets/levels/park.json
    std::vector<LevelRow> rows;
    kd::SceneDocumentRef document;

    /// The level object's name for a row: "level_park_3" for row 2 of park.json.
    std::string levelName(int index) const;
};

/// A mode's file as a level list reads it: each row checked on its own, so one bad row spoils
/// only its own level.
struct LevelRecordSurvey {
    std::string path;                    ///< as messages name it
    std::string error;                   ///< why the whole file cannot be read; empty if it can
    std::vector<LevelRow> rows;          ///< every row of the file, good or bad
    std::vector<std::string> rowErrors;  ///< one per row: empty for a good row, else the message
    kd::SceneDocumentRef document;       ///< the parse the rows point into

    bool rowIsGood(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < rowErrors.size() &&
               rowErrors[static_cast<std::size_t>(index)].empty();
    }
};

class LevelRecords {
public:
    /// `assets/levels/<mode>.json` under the asset folder.
    static std::string path(const std::string& assetDir, const std::string& mode);

    /// Reads and checks the mode's file in the engine's asset folder; `expectedRows` >= 0 also
    /// checks the row count.
    [[nodiscard]] static kd::Result<LevelRecordFile> load(kd::Engine& engine,
                                                          const std::string& mode,
                                                          int expectedRows = -1);
    /// The same for a file anywhere; the mode is the file's name without ".json".
    [[nodiscard]] static kd::Result<LevelRecordFile> read(kd::Engine& engine,
                                                          const std::string& path,
                                                          int expectedRows = -1);
    /// The same from text; `label` names it in messages.
    [[nodiscard]] static kd::Result<LevelRecordFile> parse(kd::Engine& engine, std::string text,
                                                           const std::string& label,
                                                           const std::string& mode,
                                                           int expectedRows = -1);

    /// Reads the mode's file row by row without giving up at a bad one (what a level list
    /// shows). Messages name the file, the row and the field, as `load`'s do.
    static LevelRecordSurvey survey(kd::Engine& engine, const std::string& mode);

    /// The level object of row `index` (0-based), outside any scene: the level template.
    [[nodiscard]] static kd::Result<kd::ObjectTree> build(kd::Engine& engine,
                                                          const LevelRecordFile& file, int index);
    /// The level object of row `index` in the running scene: a copy of `build`'s tree at the
    /// world origin, unrotated, with no parent. Nothing joins the scene when the row fails.
    [[nodiscard]] static kd::Result<kd::GameObject*> spawn(kd::Engine& engine,
                                                           const LevelRecordFile& file, int index);
};
