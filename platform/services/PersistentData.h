#pragma once
// The game's persistent data folder: the folder of the saved store, where services keep files
// (the promotion picture cache). Every path given here is relative to that folder; absolute
// paths, paths with a ".." part and paths holding a NUL are refused with a log line, so a name
// built from downloaded text cannot reach outside. Frame-thread use.
//
// Until the application names the folder (setPath), a fresh temporary folder is used, created on
// first use and removed when the process ends: a test or tool never writes into the player's
// home folder by accident.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace kd {

class PersistentData {
public:
    static constexpr std::size_t kMaxSafeNameLength = 64;  ///< bytes kept by safeFileName

    /// The folder, as an absolute path without a trailing separator.
    static std::string path();
    /// Uses `dir` from now on (made absolute; it need not exist yet). A temporary folder in use
    /// before is removed.
    static void setPath(const std::filesystem::path& dir);
    /// Uses a new, empty temporary folder, removed at exit or when another folder is set.
    [[nodiscard]] static Result<void> useTemporaryFolder();

    /// Creates the folder `relative` and any missing parents; success when it already exists.
    [[nodiscard]] static Result<void> createDirectory(std::string_view relative);
    /// Whether a file or folder exists at `relative` (false for a refused path).
    static bool exists(std::string_view relative);
    /// The whole content of the file at `relative`.
    [[nodiscard]] static Result<std::string> readAll(std::string_view relative);
    /// Replaces the file at `relative` with `bytes`, all or nothing: the bytes go to a temporary
    /// file in the same folder, are flushed to disk and renamed over the old file. The folder
    /// must exist.
    [[nodiscard]] static Result<void> writeAll(std::string_view relative, std::string_view bytes);
    /// writeAll for an absolute path already checked by the caller. Touches none of this
    /// class's state, so a worker thread may call it (the web worker's picture cache does).
    [[nodiscard]] static Result<void> writeFile(const std::filesystem::path& file,
                                                std::string_view bytes);

    /// `text` reduced to a name that is safe as one file name: ASCII letters, digits, '-', '_'
    /// and '.' are kept, everything else is dropped, leading dots are removed and the result is
    /// cut to kMaxSafeNameLength. Empty when nothing is left; callers must check.
    static std::string safeFileName(std::string_view text);
};

}  // namespace kd
