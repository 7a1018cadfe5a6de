#pragma once
// The saved store on disk: one SQLite file, `save.db`, in the game's data folder.
//
// - Every write is committed before the call returns (WAL journal, one autocommit statement per
//   write), so a killed process loses no acknowledged write and never leaves a file to repair.
// - Reads are served from an in-memory copy loaded at open time; the copy always matches disk.
// - A file that is not a valid save is kept beside under a new name and a fresh save starts.
// - A save written by a newer build is refused untouched; older saves are migrated forward.
// - The folder is locked for the store's lifetime: a second copy of the game is refused.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/SavedStore.h"

namespace kd {

/// Version of the save file layout this build writes (PRAGMA user_version).
inline constexpr int32_t kSaveSchemaVersion = 1;
/// Marks a SQLite file as a save of this game (PRAGMA application_id): "KDSV".
inline constexpr int32_t kSaveApplicationId = 0x4B445356;
/// The WAL is copied back into the file (a checkpoint, with its fsyncs) every this many pages.
/// SQLite's default of 1000 makes a 10-20 ms stall on the frame thread every thousand writes;
/// 100 keeps each checkpoint near 2 ms and the WAL under half a megabyte.
inline constexpr int kSaveWalCheckpointPages = 100;
/// Names inside the data folder.
inline constexpr const char* kSaveFileName = "save.db";
inline constexpr const char* kSaveLockFileName = "save.lock";

struct StoreOpenResult {
    std::unique_ptr<SavedStore> store;  ///< null when the open was refused
    std::string error;                  ///< why it was refused, one line for the player
    std::vector<std::string> notices;   ///< lines for the player even on success (file moved aside)

    explicit operator bool() const { return store != nullptr; }
};

/// `$XDG_DATA_HOME/kestrala`, or `~/.local/share/kestrala` when that is unset, empty or relative.
std::filesystem::path defaultDataDir();

/// Opens (or creates) the save in `dir`, creating the folder when missing.
[[nodiscard]] StoreOpenResult openSqliteStore(const std::filesystem::path& dir);

}  // namespace kd
