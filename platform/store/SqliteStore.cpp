#include "platform/store/SqliteStore.h"

// Contents: helpers (connection, statements, lock file) · checking a file at open · moving a bad
// file aside · migrations · the store · openSqliteStore.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

// ---- helpers --------------------------------------------------------------------------------

// Waiting on a lock held by an outside tool (the game itself is kept single by the lock file).
// Short, because writes happen on the frame thread.
constexpr int kBusyTimeoutMs = 100;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

Stmt prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    return Stmt(s);
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// Runs a one-value query; false on any error (sqlite3_errcode tells which).
bool queryInt(sqlite3* db, const char* sql, int64_t& out) {
    Stmt s = prepare(db, sql);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return false;
    out = sqlite3_column_int64(s.get(), 0);
    return true;
}

std::string queryText(sqlite3* db, const char* sql) {
    Stmt s = prepare(db, sql);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return "";
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    return t ? t : "";
}

/// An empty string_view may have a null data pointer, which SQLite would bind as NULL.
const char* textData(std::string_view s) {
    return s.data() ? s.data() : "";
}

class LockFile {
public:
    LockFile() = default;
    explicit LockFile(int fd) : fd_(fd) {}
    LockFile(LockFile&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    LockFile& operator=(LockFile&&) = delete;
    ~LockFile() {
        if (fd_ >= 0) ::close(fd_);  // closing drops the flock
    }

private:
    int fd_ = -1;
};

/// Takes the folder's lock, or explains why not. The lock is an flock on an open file
/// description, so it also keeps out a second open inside this same process, and the kernel
/// drops it when the process dies however it dies.
std::optional<LockFile> acquireLock(const fs::path& dir, std::string& error) {
    const fs::path path = dir / kSaveLockFileName;
    // Never through a link: a lock taken on another folder's file would keep out the wrong game.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0)
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "Cannot open the lock file " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        if (err == EWOULDBLOCK) {
            std::string who = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
            while (!who.empty() && (who.back() == '\n' || who.back() == ' ')) who.pop_back();
            error = "Another copy of Kestrala Drive" +
                    (who.empty() ? std::string() : " (process " + who + ")") +
                    " is already using the saved game in " + dir.string() +
                    ". Close it and start again.";
        } else {
            error = "Cannot lock " + path.string() + ": " + std::strerror(err);
        }
        return std::nullopt;
    }
    // Who holds it, for the message above; failures here are harmless.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t w = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return LockFile(fd);
}

// ---- checking a file at open ----------------------------------------------------------------

enum class Verdict { Usable, Broken, Newer, Failed };

struct Check {
    Verdict verdict = Verdict::Failed;
    std::string why;      ///< for Broken, Newer and Failed
    int64_t version = 0;  ///< for Usable and Newer
};

/// Errors that mean "this file is not a valid save" rather than "the file could not be used now".
bool isBadFileError(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Check failure(sqlite3* db, const std::string& what) {
    const int code = sqlite3_extended_errcode(db);
    return {isBadFileError(code) ? Verdict::Broken : Verdict::Failed,
            what + ": " + sqlite3_errmsg(db), 0};
}

/// Decides whether the open connection `db` holds a save this build can use.
Check checkFile(sqlite3* db) {
    int64_t appId = 0, version = 0, objects = 0;
    if (!queryInt(db, "PRAGMA application_id", appId)) return failure(db, "unreadable header");
    if (!queryInt(db, "PRAGMA user_version", version)) return failure(db, "unreadable header");
    if (appId == kSaveApplicationId && version > kSaveSchemaVersion) {
        return {Verdict::Newer, "", version};
    }

    {
        Stmt s = prepare(db, "PRAGMA quick_check");
        if (!s) return failure(db, "integrity check failed");
        const int rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return failure(db, "integrity check failed");
        const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        const std::string result = first ? first : "";
        if (result != "ok") {
            // The report can run to many lines; the player gets its first, the log all of it.
            Log::warning("saved store: integrity check of the saved game:\n" + result);
            std::string line = result.substr(0, result.find('\n'));
            if (line.size() > 120) line = line.substr(0, 117) + "...";
            return {Verdict::Broken, "integrity check: " + line, 0};
        }
    }

    if (!queryInt(db, "SELECT count(*) FROM sqlite_schema", objects)) {
        return failure(db, "unreadable schema");
    }
    if (appId != kSaveApplicationId) {
        // An empty file (or a brand-new one) is a fresh save; anything else is some other file.
        if (appId == 0 && version == 0 && objects == 0) return {Verdict::Usable, "", 0};
        return {Verdict::Broken, "not a Kestrala Drive save", 0};
    }
    if (version == 0) {
        if (objects == 0) return {Verdict::Usable, "", 0};
        return {Verdict::Broken, "save without a version", 0};
    }
    if (!prepare(db, "SELECT key, kind, value FROM saved LIMIT 0")) {
        return {Verdict::Broken, "the table of saved values is missing or malformed", 0};
    }
    return {Verdict::Usable, "", version};
}

// ---- moving a bad file aside ----------------------------------------------------------------

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// Renames `file` and its -wal and -shm to `file.broken-STAMP` (+ -wal, -shm). Returns the new
/// name of the main file, or nothing (with `error`) when it could not be moved.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".broken-" + timestamp();
    std::string target = base;
    std::error_code ec;
    // symlink_status: a link (even a dangling one) is an entry of its own, moved as it is.
    auto present = [&ec](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); };
    for (int n = 2; present(target) || present(target + "-wal"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const fs::path from = file.string() + suffix;
        if (!present(from)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            error = "Cannot move the unreadable saved game " + from.string() +
                    " aside: " + ec.message();
            return std::nullopt;
        }
    }
    return fs::path(target);
}

/// The first of `file`, its -wal and its -shm that is a link (followed, a save would be read
/// and written wherever it points), or nothing.
std::optional<fs::path> linkAmong(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path p = file.string() + suffix;
        if (fs::is_symlink(fs::symlink_status(p, ec))) return p;
    }
    return std::nullopt;
}

/// The first of `file`, its -wal and its -shm that exists and cannot be written, or nothing.
/// The mode bits count even where access() would let the process write anyway (root): a
/// read-only save is the player's choice not to have it changed.
std::optional<fs::path> readOnlyAmong(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path p = file.string() + suffix;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if ((st.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0) return p;
    }
    return std::nullopt;
}

/// Renames the link `link` alone to `link.broken-STAMP`; the new name, or nothing with `error`.
std::optional<fs::path> moveLinkAside(const fs::path& link, std::string& error) {
    const std::string base = link.string() + ".broken-" + timestamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = base + "-" + std::to_string(n);
    fs::rename(link, target, ec);
    if (ec) {
        error = "Cannot move the link " + link.string() + " aside: " + ec.message();
        return std::nullopt;
    }
    return fs::path(target);
}

// ---- migrations -----------------------------------------------------------------------------

struct Migration {
    int32_t toVersion;
    const char* sql;
};

// Forward steps, run in order inside one transaction. Append only: a shipped step never changes,
// so every later build can read every earlier save.
// Values carry no SQL type: ints and float bit patterns are INTEGER, texts are TEXT.
constexpr Migration kMigrations[] = {
    {1,
     "CREATE TABLE saved ("
     " key TEXT PRIMARY KEY NOT NULL,"
     " kind INTEGER NOT NULL,"  // SavedKind: 1 int, 2 float (value = IEEE bits), 3 text
     " value NOT NULL"
     ") WITHOUT ROWID"},
};
static_assert(kMigrations[std::size(kMigrations) - 1].toVersion == kSaveSchemaVersion,
              "the last migration must reach kSaveSchemaVersion");

bool migrate(sqlite3* db, int64_t from, std::string& error) {
    if (from >= kSaveSchemaVersion) return true;
    if (!exec(db, "BEGIN IMMEDIATE")) {
        error = std::string("Cannot upgrade the saved game: ") + sqlite3_errmsg(db);
        return false;
    }
    bool ok = true;
    for (const Migration& m : kMigrations) {
        if (m.toVersion > from && !exec(db, m.sql)) {
            ok = false;
            break;
        }
    }
    const std::string stamp = "PRAGMA user_version = " + std::to_string(kSaveSchemaVersion) +
                              "; PRAGMA application_id = " + std::to_string(kSaveApplicationId);
    ok = ok && exec(db, stamp.c_str()) && exec(db, "COMMIT");
    if (!ok) {
        error = std::string("Cannot upgrade the saved game: ") + sqlite3_errmsg(db);
        exec(db, "ROLLBACK");
    }
    return ok;
}

// ---- the store ------------------------------------------------------------------------------

class SqliteStore final : public MemoryStore {
public:
    SqliteStore(LockFile lock, Db db, Stmt upsert, Stmt begin, Stmt commit, Stmt rollback)
        : lock_(std::move(lock)),
          db_(std::move(db)),
          upsert_(std::move(upsert)),
          begin_(std::move(begin)),
          commit_(std::move(commit)),
          rollback_(std::move(rollback)) {}

    /// Loads every row; rows that do not make sense (edited by hand, say) are skipped and logged.
    bool loadAll(std::string& error) {
        Stmt s = prepare(db_.get(), "SELECT key, kind, value FROM saved");
        if (!s) {
            error = std::string("Cannot read the saved game: ") + sqlite3_errmsg(db_.get());
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = s.get();
            const auto* keyData = static_cast<const char*>(sqlite3_column_blob(row, 0));
            std::string key(keyData ? keyData : "",
                            static_cast<size_t>(sqlite3_column_bytes(row, 0)));
            const int64_t kind = sqlite3_column_int64(row, 1);
            const int type = sqlite3_column_type(row, 2);
            const int64_t number = sqlite3_column_int64(row, 2);
            const bool isNumber = (kind == static_cast<int>(SavedKind::Int) ||
                                   kind == static_cast<int>(SavedKind::Float)) &&
                                  type == SQLITE_INTEGER &&
                                  number >= std::numeric_limits<int32_t>::min() &&
                                  number <= std::numeric_limits<int32_t>::max();
            if (isNumber) {
                load(std::move(key),
                     SavedValue{static_cast<SavedKind>(kind), static_cast<int32_t>(number), {}});
            } else if (kind == static_cast<int>(SavedKind::Text) && type == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                load(std::move(key),
                     SavedValue{SavedKind::Text, 0,
                                std::string(text ? text : "",
                                            static_cast<size_t>(sqlite3_column_bytes(row, 2)))});
            } else {
                Log::warning("saved store: ignoring \"" + key + "\": kind " + std::to_string(kind) +
                             " with a value of SQLite type " + std::to_string(type));
            }
        }
        if (rc != SQLITE_DONE) {
            error = std::string("Cannot read the saved game: ") + sqlite3_errmsg(db_.get());
            return false;
        }
        return true;
    }

protected:
    bool persist(std::string_view key, const SavedValue& value) override {
        sqlite3* db = db_.get();
        if (inBatch() && sqlite3_get_autocommit(db)) {
            // SQLite ended the transaction after an error; writing now would autocommit alone.
            setWriteError("the batch was lost");
            return false;
        }
        constexpr size_t maxBytes = std::numeric_limits<int>::max();
        if (key.size() > maxBytes || value.text.size() > maxBytes) {
            setWriteError("too long");
            return false;
        }
        sqlite3_stmt* s = upsert_.get();
        sqlite3_bind_text(s, 1, textData(key), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 2, static_cast<int>(value.kind));
        if (value.kind == SavedKind::Text) {
            sqlite3_bind_text(s, 3, value.text.c_str(), static_cast<int>(value.text.size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_int(s, 3, value.number);
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) {
            // Logged once by the store (saving stopped), not once per refused write.
            setWriteError(std::string(sqlite3_errstr(rc)) + ": " + sqlite3_errmsg(db));
            return false;
        }
        return true;
    }

    bool beginBatch() override { return stepOnce(begin_.get(), "start a batch"); }
    bool commitBatch() override { return stepOnce(commit_.get(), "commit a batch"); }
    void rollbackBatch() noexcept override {
        if (!sqlite3_get_autocommit(db_.get())) stepOnce(rollback_.get(), "roll back a batch");
    }

private:
    bool stepOnce(sqlite3_stmt* s, const char* what) noexcept {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE) return true;
        Log::error(std::string("saved store: could not ") + what + ": " + sqlite3_errstr(rc) +
                   " (" + sqlite3_errmsg(db_.get()) + ")");
        return false;
    }

    // Destroyed bottom-up: statements, then the connection, then the folder lock.
    LockFile lock_;
    Db db_;
    Stmt upsert_, begin_, commit_, rollback_;
};

void setCheckingMode(sqlite3* db, bool on) {
    int flag = on ? 1 : 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
}

Db openConnection(const fs::path& file, std::string& error) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        error = "Cannot open the saved game " + file.string() + ": " +
                (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        return nullptr;
    }
    // SQLite opens a file it may not write read-only without a word; nothing would be saved.
    if (sqlite3_db_readonly(raw, "main") == 1) {
        error = "Cannot use the saved game " + file.string() +
                ": it cannot be written. Make it writable and start again.";
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must leave it and its WAL exactly as they were:
    // SQLite would otherwise checkpoint on close and delete the WAL, and a file we refuse or keep
    // aside should keep its last writes for whoever looks at it.
    setCheckingMode(raw, true);
    return db;
}

}  // namespace

// ---- openSqliteStore ------------------------------------------------------------------------

fs::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kestrala";
    const char* home = std::getenv("HOME");
    const fs::path base = home && *home ? fs::path(home) : fs::current_path();
    return base / ".local" / "share" / "kestrala";
}

StoreOpenResult openSqliteStore(const fs::path& dir) {
    StoreOpenResult result;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        result.error = "Cannot create the data folder " + dir.string() + ": " +
                       (ec ? ec.message() : "not a folder");
        return result;
    }
    std::optional<LockFile> lock = acquireLock(dir, result.error);
    if (!lock) return result;

    const fs::path file = dir / kSaveFileName;
    while (std::optional<fs::path> link = linkAmong(file)) {
        // Set aside as a broken file is: the link itself is renamed, what it points at is
        // neither read nor changed. A link in the save's own place takes its -wal and -shm
        // with it (they belong to what it pointed at); a link in their place goes alone and
        // the save itself stays.
        std::error_code ec;
        const fs::path to = fs::read_symlink(*link, ec);
        std::string moveError;
        const std::optional<fs::path> keptAs =
            *link == file ? moveAside(file, moveError) : moveLinkAside(*link, moveError);
        if (!keptAs) {
            result.error = moveError;
            return result;
        }
        const std::string line = "The saved game " + link->string() + " was a link" +
                                 (ec ? std::string() : " to " + to.string()) +
                                 ", which is not followed; it was kept as " + keptAs->string() +
                                 (*link == file ? " and a new saved game was started."
                                                : " and the saved game opened without it.");
        Log::warning("saved store: " + line);
        result.notices.push_back(line);
    }
    if (std::optional<fs::path> locked = readOnlyAmong(file)) {
        result.error = "Cannot use the saved game " + locked->string() +
                       ": it is read-only, so nothing played would be saved. Make it writable "
                       "(chmod u+w) and start again.";
        return result;
    }
    Db db;
    Check check;
    // Two rounds at most: a broken file is moved aside and the second round starts fresh.
    for (int round = 0; round < 2; ++round) {
        db = openConnection(file, result.error);
        if (!db) return result;
        check = checkFile(db.get());
        if (check.verdict != Verdict::Broken) break;
        db.reset();
        std::string moveError;
        const std::optional<fs::path> keptAs = moveAside(file, moveError);
        if (!keptAs) {
            result.error = moveError;
            return result;
        }
        const std::string line = "The saved game could not be read (" + check.why +
                                 "); it was kept as " + keptAs->string() +
                                 " and a new saved game was started.";
        Log::warning("saved store: " + line);
        result.notices.push_back(line);
    }
    switch (check.verdict) {
        case Verdict::Usable:
            setCheckingMode(db.get(), false);
            break;
        case Verdict::Newer:
            result.error = "The saved game in " + file.string() +
                           " was made by a newer version of Kestrala Drive (save format " +
                           std::to_string(check.version) + ", this version reads up to " +
                           std::to_string(kSaveSchemaVersion) +
                           "). Update the game to keep playing it; the file was not changed.";
            return result;
        case Verdict::Broken:  // a fresh file that is broken at once: the disk is at fault
        case Verdict::Failed:
            result.error = "Cannot use the saved game " + file.string() + ": " + check.why;
            return result;
    }

    // WAL: a commit appends to the log, readers never block, and a crash at any point leaves
    // either the old or the new state, with no repair step.
    //
    // synchronous=NORMAL, not FULL. With WAL, NORMAL never corrupts the file and a killed process
    // loses nothing: each commit is in the OS before the call returns. Only an OS crash or a power
    // cut can drop the commits made since the last checkpoint (at most kSaveWalCheckpointPages
    // writes; the OS usually writes them out within seconds anyway), and a batch drops whole.
    // FULL adds an fsync to every write. Measured on the development disk (bench/StoreBench.cpp,
    // single writes 1 ms apart, three runs): NORMAL p50 33-40 us, p99 1.6-1.8 ms (the checkpoint
    // every kSaveWalCheckpointPages writes), max 2.5-2.9 ms; FULL p50 230-280 us, p99 0.5 ms,
    // max 4-13 ms; mean 60 us against 250-290 us (back to back: 26 us against 142 us). Writes
    // come from the 60 fps frame thread, once a frame while a slider is dragged, and phone flash
    // syncs slower than this disk: FULL's sync on every write and its worse worst case cost more
    // than the last seconds of progress lost on a power cut.
    if (const std::string mode = queryText(db.get(), "PRAGMA journal_mode = WAL"); mode != "wal") {
        Log::warning("saved store: WAL journal unavailable here, using \"" + mode + "\" (" +
                     sqlite3_errmsg(db.get()) + ")");
    }
    exec(db.get(), "PRAGMA synchronous = NORMAL");
    exec(db.get(),
         ("PRAGMA wal_autocheckpoint = " + std::to_string(kSaveWalCheckpointPages)).c_str());
    if (!migrate(db.get(), check.version, result.error)) return result;

    Stmt upsert =
        prepare(db.get(), "INSERT OR REPLACE INTO saved (key, kind, value) VALUES (?1, ?2, ?3)");
    Stmt begin = prepare(db.get(), "BEGIN IMMEDIATE");
    Stmt commit = prepare(db.get(), "COMMIT");
    Stmt rollback = prepare(db.get(), "ROLLBACK");
    if (!upsert || !begin || !commit || !rollback) {
        result.error = std::string("Cannot prepare the saved game: ") + sqlite3_errmsg(db.get());
        return result;
    }
    auto store =
        std::make_unique<SqliteStore>(std::move(*lock), std::move(db), std::move(upsert),
                                      std::move(begin), std::move(commit), std::move(rollback));
    if (!store->loadAll(result.error)) return result;
    result.store = std::move(store);
    return result;
}

}  // namespace kd
