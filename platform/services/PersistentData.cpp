/*
 * Keeps one process-wide root folder behind a mutex and turns relative names into paths under it
 * before touching the disk. Calls that take a relative name go through resolve, which refuses bad
 * names first and then asks root() for the folder; root() makes a temporary one when none is set.
 * writeAll passes its resolved path on to writeFile, which reads no shared state. Paths are handed
 * out as copies, so one obtained before setPath still points into the former folder.
 */
#include "platform/services/PersistentData.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace kd {
namespace {

// The mutex guards both other fields. An empty root means no folder is chosen yet; rootIsTemporary
// marks a folder this process made and must delete.
struct FolderState {
    std::mutex mutex;
    fs::path root;
    bool rootIsTemporary = false;

    ~FolderState() { dropTemporary(); }

    // Takes no lock, so setPath calls it with the mutex held. Clearing the flag keeps a later call
    // from deleting again.
    void dropTemporary() {
        if (!rootIsTemporary) return;
        std::error_code ec;
        fs::remove_all(root, ec);
        rootIsTemporary = false;
    }
};

FolderState& state() {
    static FolderState s;
    return s;
}

Result<fs::path> makeTemporaryFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "kestrala-data-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        return fail("cannot create a temporary data folder in " + base.string() + ": " +
                    std::strerror(errno));
    return fs::path(buf.data());
}

fs::path root() {
    FolderState& s = state();
    // Held while the folder is made, so two first callers cannot each create one.
    std::lock_guard lock(s.mutex);
    if (s.root.empty()) {
        Result<fs::path> t = makeTemporaryFolder();
        if (t) {
            s.root = t.value();
            s.rootIsTemporary = true;
        } else {
            Log::error(t.error());
            s.root = fs::temp_directory_path() / "kestrala-data";
        }
    }
    return s.root;
}

/// The absolute path of `relative` inside the folder, or a refusal (logged).
Result<fs::path> resolve(std::string_view relative, const char* what) {
    auto refuse = [&](const std::string& why) -> Result<fs::path> {
        std::string shown(relative.substr(0, 200));
        for (char& c : shown)
            if (c == '\0') c = '?';
        std::string msg = std::string(what) + ": refused path \"" + shown + "\": " + why;
        Log::warning(msg);
        return fail(msg);
    };
    if (relative.empty()) return refuse("it is empty");
    // System calls stop at a NUL: "a\0b" would pass the checks below as one name and then open
    // "a".
    if (relative.find('\0') != std::string_view::npos) return refuse("it holds a NUL character");
    fs::path p{std::string(relative)};
    // Joining with an absolute right side discards the left: root / "/etc/x" is "/etc/x".
    if (p.is_absolute() || p.has_root_directory() || p.has_root_name())
        return refuse("only paths inside the data folder are allowed");
    // Whole parts are compared, so "a..b" passes while "a/../b" is refused although it stays
    // inside.
    for (const fs::path& part : p)
        if (part == "..") return refuse("it climbs out of the data folder");
    // root() comes last, so a refused path creates no temporary folder.
    return root() / p;
}

/// errno as text; safe on any thread (strerror is not).
std::string errnoText() {
    return std::error_code(errno, std::generic_category()).message();
}

/// write() until everything is written, through interruptions.
bool writeFully(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // One write may take only part: with 10 bytes left and 4 taken, p moves on by 4 and 6
        // remain. Empty input skips the loop and counts as success.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

/// Makes a rename inside `dir` durable.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string PersistentData::path() {
    return root().string();
}

void PersistentData::setPath(const fs::path& dir) {
    FolderState& s = state();
    std::lock_guard lock(s.mutex);
    // Must precede the new root, since it deletes whatever s.root names.
    s.dropTemporary();
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    s.root = (ec ? dir : abs).lexically_normal();
    // "/a/b/" normalises to "/a/b/": keep the folder's own name last so paths join cleanly.
    if (!s.root.has_filename() && s.root.has_parent_path() && s.root != s.root.root_path())
        s.root = s.root.parent_path();
}

// The new folder is made before the old one is dropped, so a failure leaves the current folder in
// use.
Result<void> PersistentData::useTemporaryFolder() {
    Result<fs::path> t = makeTemporaryFolder();
    if (!t) return fail(t.error());
    // setPath locks the non-recursive mutex itself and leaves the flag false, so the lock and the
    // flag come after it.
    setPath(t.value());
    FolderState& s = state();
    std::lock_guard lock(s.mutex);
    s.rootIsTemporary = true;
    return {};
}

Result<void> PersistentData::createDirectory(std::string_view relative) {
    Result<fs::path> p = resolve(relative, "createDirectory");
    if (!p) return fail(p.error());
    std::error_code ec;
    fs::create_directories(p.value(), ec);
    if (fs::is_directory(p.value())) return {};
    return fail("cannot create the folder " + p.value().string() + ": " +
                (ec ? ec.message() : std::string("a file of that name exists")));
}

bool PersistentData::exists(std::string_view relative) {
    Result<fs::path> p = resolve(relative, "exists");
    if (!p) return false;
    std::error_code ec;
    return fs::exists(p.value(), ec);
}

Result<std::string> PersistentData::readAll(std::string_view relative) {
    Result<fs::path> p = resolve(relative, "readAll");
    if (!p) return fail(p.error());
    const fs::path& file = p.value();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return fail(file.string() + (fs::exists(file, ec) ? " is not a file" : " does not exist"));
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot open " + file.string() + ": " + errnoText());
    std::ostringstream s;
    // An empty file sets failbit on s, not on in, so it is returned as an empty text.
    s << in.rdbuf();
    if (in.bad()) return fail("cannot read " + file.string());
    return s.str();
}

Result<void> PersistentData::writeAll(std::string_view relative, std::string_view bytes) {
    Result<fs::path> p = resolve(relative, "writeAll");
    if (!p) return fail(p.error());
    return writeFile(p.value(), bytes);
}

Result<void> PersistentData::writeFile(const fs::path& file, std::string_view bytes) {
    const fs::path dir = file.parent_path();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return fail("the folder " + dir.string() + " does not exist");
    if (fs::is_directory(file, ec)) return fail(file.string() + " is a folder");

    // Temporary names start with a dot, which safeFileName never leaves at the front: a cached
    // name can never collide with one.
    std::string pattern = (dir / ".kd-write-XXXXXX").string();
    std::vector<char> tmp(pattern.begin(), pattern.end());
    tmp.push_back('\0');
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot write in " + dir.string() + ": " + errnoText());
    // mkostemp makes the file 0600; a saved file is read like any other file of the game.
    ::fchmod(fd, 0644);

    // Holds the first failure; while it is empty the steps so far have worked, and the rename runs
    // only then.
    std::string why;
    if (!writeFully(fd, bytes))
        why = "cannot write " + file.string() + ": " + errnoText();
    else if (::fsync(fd) != 0)
        why = "cannot flush " + file.string() + ": " + errnoText();
    // Closed on success and failure alike to free the descriptor, but an earlier error is the one
    // kept.
    if (::close(fd) != 0 && why.empty()) why = "cannot close " + file.string() + ": " + errnoText();
    // Comes after fsync, so the bytes are flushed before the final name points at them. Same
    // folder means same file system, where rename replaces the old file in one step.
    if (why.empty() && ::rename(tmp.data(), file.c_str()) != 0)
        why = "cannot replace " + file.string() + ": " + errnoText();
    if (!why.empty()) {
        ::unlink(tmp.data());
        return fail(why);
    }
    syncFolder(dir);
    return {};
}

// "../a b.png" gives "ab.png". Different texts can share a name: "a/b" and "ab" both give "ab".
std::string PersistentData::safeFileName(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (out.size() >= kMaxSafeNameLength) break;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!keep) continue;
        if (c == '.' && out.empty()) continue;  // no hidden files, no "." or ".."
        out.push_back(c);
    }
    return out;
}

}  // namespace kd
