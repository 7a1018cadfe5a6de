// What only the on-disk store has: the file, crash safety, bad and newer files, the folder lock,
// migrations, bad rows and SQLite refusing a write. The shared semantics are in SavedStoreTest.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/TempDir.h"

namespace kd {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// ---- helpers --------------------------------------------------------------------------------

/// A plain SQLite connection, for setting files up and looking at them from outside the store.
class RawDb {
public:
    // sqlite3_open creates a missing file but not its folder, so callers make the folder first.
    // The check is EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    explicit RawDb(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // Waits up to two seconds for another connection's lock before a statement gives up with a
        // busy error.
        sqlite3_busy_timeout(db_, 2000);
    }
    // Closing the last connection to a WAL database normally checkpoints and deletes the WAL,
    // unless keepWalOnClose was called first.
    ~RawDb() { sqlite3_close(db_); }
    // Runs one or several statements separated by semicolons and stops at the first that fails. A
    // failure is recorded with the SQL and SQLite's message, but the test goes on.
    void exec(const std::string& sql) {
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << sql << ": " << (err ? err : "");
        // On success err is still null, which sqlite3_free accepts.
        sqlite3_free(err);
    }
    // Returns the first column of the first row as text; SQLite converts integers itself, which
    // number() relies on. A statement that fails to prepare or yields nothing gives "<no row>",
    // and an SQL NULL gives "<null>", so neither can be mistaken for an empty string.
    std::string text(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::string out = "<no row>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            // The pointer belongs to the statement and dies when it is finalized, so the text is
            // copied into out first.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out = t ? t : "<null>";
        }
        sqlite3_finalize(s);
        return out;
    }
    // stoll throws on "<no row>" and "<null>", so a missing row cannot pass as zero.
    int64_t number(const std::string& sql) { return std::stoll(text(sql)); }
    /// Leaves the WAL in place, uncheckpointed, when this connection closes.
    void keepWalOnClose() {
        int one = 1;
        // Keeping the WAL file is not enough: closing would still copy its pages into the main
        // file. The second setting turns that checkpoint off.
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &one);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

private:
    sqlite3* db_ = nullptr;
};

// A file that cannot be opened reads as an empty string, so two missing files compare equal. Check
// that the file exists where that matters.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are there for whoever opens the file next. Earlier contents are replaced.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const fs::path& dir, const std::string& containing) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(containing) != std::string::npos) out.push_back(name);
    }
    // Directory order is unspecified. Once sorted, a name comes before the same name with a
    // suffix, so a main file precedes its "-shm" and "-wal".
    std::sort(out.begin(), out.end());
    return out;
}

/// Opens, expecting success without notices.
std::unique_ptr<SavedStore> openClean(const fs::path& dir) {
    // A failed open is recorded and null is returned, so callers that go on to use the store
    // assert on it first. A notice also fails the test, though the store is still handed back.
    StoreOpenResult r = openSqliteStore(dir);
    EXPECT_TRUE(r) << r.error;
    for (const std::string& n : r.notices) ADD_FAILURE() << "unexpected notice: " << n;
    return std::move(r.store);
}

/// A valid save with enough rows to span many pages, closed (so the WAL is folded in).
void makeFullStore(const fs::path& dir) {
    auto s = openClean(dir);
    ASSERT_NE(s, nullptr);
    // One batch covers all the rows. The values alone come to 600 * 200 = 120,000 bytes, which
    // leaves plenty to cut in half or overwrite past the header.
    s->batch([&] {
        for (int i = 0; i < 600; ++i) s->setText("t_" + std::to_string(i), std::string(200, 'k'));
    });
}

// ---- the file -------------------------------------------------------------------------------

TEST(SqliteStoreTest, WritesAreCommittedToTheFileBeforeTheCallReturns) {
    TempDir dir;
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    store->setInt("money", 18000);
    store->setFloat("sus_on", 0.15f);
    store->setText("plaka", "KD 34");

    // Another connection sees them while the store is still open.
    RawDb raw(dir.path() / kSaveFileName);
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.number("PRAGMA user_version"), kSaveSchemaVersion);
    EXPECT_EQ(raw.number("PRAGMA application_id"), kSaveApplicationId);
    // Joining the two columns checks kind and value together: kind 1 is an integer.
    EXPECT_EQ(raw.text("SELECT kind || ':' || value FROM saved WHERE key = 'money'"), "1:18000");
    // A float is stored as its 32 bits read as a signed integer, so it comes back exactly. 0.15f
    // is 0x3E19999A, stored as 1041865114.
    EXPECT_EQ(raw.number("SELECT value FROM saved WHERE key = 'sus_on' AND kind = 2"),
              std::bit_cast<int32_t>(0.15f));
    EXPECT_EQ(raw.text("SELECT value FROM saved WHERE key = 'plaka' AND kind = 3"), "KD 34");
}

TEST(SqliteStoreTest, TheDataFolderIsCreatedAndAFileInItsPlaceIsRefused) {
    TempDir dir;
    // None of these three levels exists yet, so the open has to create the whole chain.
    const fs::path nested = dir.path() / "a" / "b" / "kestrala";
    {
        auto store = openClean(nested);
        ASSERT_NE(store, nullptr);
        store->setInt("money", 1);
    }
    EXPECT_TRUE(fs::exists(nested / kSaveFileName));

    // A regular file now sits where the folder should be. The open must report an error that
    // mentions the data folder.
    writeFile(dir.path() / "plainfile", "x");
    StoreOpenResult r = openSqliteStore(dir.path() / "plainfile");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("data folder"), std::string::npos) << r.error;
}

TEST(SqliteStoreTest, DefaultDataDirFollowsXdgDataHome) {
    struct Case {
        const char* xdg;  // nullptr = unset
        const char* expected;
    };
    // Each case pairs a value of XDG_DATA_HOME with the folder expected from it; the fallback is
    // built from HOME, which is fixed to /home/player below.
    const Case cases[] = {
        {"/srv/data", "/srv/data/kestrala"},
        {nullptr, "/home/player/.local/share/kestrala"},
        {"", "/home/player/.local/share/kestrala"},              // empty counts as unset
        {"relative/dir", "/home/player/.local/share/kestrala"},  // only absolute paths count
    };
    // Copies the value, because the pointer from getenv may not survive a later setenv. An empty
    // optional means unset, which is kept apart from set but empty.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    ::setenv("HOME", "/home/player", 1);
    for (const Case& c : cases) {
        if (c.xdg) {
            ::setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        // EXPECT matters here: an ASSERT would return before the two restore calls and leave the
        // changed environment to later tests in this process.
        EXPECT_EQ(defaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) {
            ::setenv(name, v->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    };
    restore("XDG_DATA_HOME", oldXdg);
    restore("HOME", oldHome);
}

// ---- crash safety ---------------------------------------------------------------------------

TEST(SqliteStoreTest, KillNineLosesNoAcknowledgedWriteAndTearsNoBatch) {
    // In each round a child process writes numbered entries and reports each one through a pipe
    // once the call has returned. The parent kills it at a random point, reopens the store and
    // compares what is there with the last number reported.
    TempDir dir;
    constexpr int kRounds = 5;
    constexpr int kWrites = 3000;
    const unsigned seed = std::random_device{}();
    // The seed differs on each run and is printed with a failure. It fixes the kill targets and
    // delays, but not how the two processes are scheduled.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // key(2, 'a', 5) gives "r2a5". The round is part of the key, so later rounds add to earlier
    // data instead of overwriting it.
    auto key = [](int round, char part, int i) {
        return "r" + std::to_string(round) + part + std::to_string(i);
    };
    auto isBatch = [](int i) { return i % 3 == 2; };  // every third write is a two-key batch
    // -1 means nothing was acknowledged; then no write is required to exist, and only write 0 may.
    std::vector<int> lastAck(kRounds, -1);

    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The parent has no store open at this point, since the one from the previous round was
        // destroyed at the end of the loop body. SQLite connections must not be carried across a
        // fork.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            StoreOpenResult r = openSqliteStore(dir.path());
            // The child leaves through _exit, so it runs no destructors and no gtest code
            // inherited from the parent. Code 2 means the open failed or gave a notice, and code 3
            // means the pipe write failed.
            if (!r || !r.notices.empty()) ::_exit(2);
            SavedStore& s = *r.store;
            for (int i = 0; i < kWrites; ++i) {
                if (isBatch(i)) {
                    s.batch([&] {
                        s.setInt(key(round, 'a', i), i);
                        s.setText(key(round, 'b', i), std::to_string(i));
                    });
                } else {
                    s.setInt(key(round, 'a', i), i);
                }
                // Acknowledged: the call returned.
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
            ::pause();  // wait for the kill
            ::_exit(0);
        }
        ::close(fds[1]);
        const int target = std::uniform_int_distribution<int>(1, kWrites - 1)(rng);
        int acks = 0, ack = -1;
        // Stops early at end of file if the child dies before reaching the target, since the
        // parent has closed its own write end. An int is far below the pipe's atomic write size,
        // so numbers do not arrive in pieces.
        while (acks < target && ::read(fds[0], &ack, sizeof ack) == sizeof ack) {
            ++acks;
            lastAck[round] = ack;
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 300)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child must have died from the signal. If it exited by itself, the round proved
        // nothing, and the message shows its exit code.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped early, exit code " << WEXITSTATUS(status);
        // Acknowledgements still in the pipe were given before the kill too.
        while (::read(fds[0], &ack, sizeof ack) == sizeof ack) lastAck[round] = ack;
        ::close(fds[0]);

        auto store = openClean(dir.path());  // never needs repair: no notice
        ASSERT_NE(store, nullptr);
        // Earlier rounds are checked again too, so a later crash or recovery must not damage data
        // that had already survived one.
        for (int r = 0; r <= round; ++r) {
            SCOPED_TRACE("round " + std::to_string(r) + ", last ack " + std::to_string(lastAck[r]));
            for (int i = 0; i < kWrites; ++i) {
                const bool a = store->hasKey(key(r, 'a', i));
                // The child writes in order, one at a time. If the last acknowledgement is 41,
                // writes 0 to 41 must exist and 43 onwards must not. Write 42 may be either,
                // because the kill can fall between its commit and its report.
                if (i <= lastAck[r]) {
                    ASSERT_EQ(store->getInt(key(r, 'a', i), -1), i) << "lost write " << i;
                } else if (i > lastAck[r] + 1) {
                    ASSERT_FALSE(a) << "write " << i << " was never made";
                }
                // This also covers the one write whose outcome is open: its two keys must be both
                // present or both absent.
                if (isBatch(i)) {
                    ASSERT_EQ(a, store->hasKey(key(r, 'b', i))) << "torn batch " << i;
                    if (a) {
                        ASSERT_EQ(store->getText(key(r, 'b', i), ""), std::to_string(i));
                    }
                }
            }
        }
    }
}

// ---- bad files ------------------------------------------------------------------------------

TEST(SqliteStoreTest, AFileThatIsNotAValidSaveIsKeptAsideAndAFreshSaveStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;
        bool withWal;  // also leave a -wal beside, which must go with it
    };
    const fs::path file = kSaveFileName;
    const std::vector<Case> cases = {
        {"random bytes",
         [](const fs::path& dir) {
             // A fixed seed gives the same bytes on each run.
             std::mt19937 rng(7);
             std::string bytes(10000, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             writeFile(dir / kSaveFileName, bytes);
         },
         true},
        {"a text file",
         [](const fs::path& dir) { writeFile(dir / kSaveFileName, "money=17500\n"); }, false},
        {"a save cut in half",
         [](const fs::path& dir) {
             makeFullStore(dir);
             // The header at the start survives the cut, so the damage shows only when the rest of
             // the file is looked at.
             fs::resize_file(dir / kSaveFileName, fs::file_size(dir / kSaveFileName) / 2);
         },
         false},
        {"a save cut inside its header",
         [](const fs::path& dir) {
             makeFullStore(dir);
             // SQLite's header is 100 bytes long, so even that is incomplete here.
             fs::resize_file(dir / kSaveFileName, 60);
         },
         false},
        {"a save with a page overwritten",
         [](const fs::path& dir) {
             makeFullStore(dir);
             std::fstream f(dir / kSaveFileName, std::ios::in | std::ios::out | std::ios::binary);
             // Offset 12296 lies well past the header, so the file still carries the right marks
             // and version while 2000 bytes of its content are junk.
             f.seekp(4096 * 3 + 8);
             const std::string junk(2000, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         },
         false},
        {"another program's database with a high version",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             // Version 99 is above this program's, but the application id is not set. The file
             // must therefore be kept aside as foreign, not refused as a save from a newer
             // version.
             RawDb raw(dir / kSaveFileName);
             raw.exec(
                 "CREATE TABLE scores(name TEXT, points INTEGER);"
                 "INSERT INTO scores VALUES('x', 1); PRAGMA user_version = 99;");
         },
         false},
        {"our mark but no table",
         [](const fs::path& dir) {
             fs::create_directories(dir);
             RawDb raw(dir / kSaveFileName);
             // The id and version look right but the saved table is absent, so matching marks
             // alone must not be enough to accept a file.
             raw.exec("PRAGMA application_id = " + std::to_string(kSaveApplicationId) +
                      "; PRAGMA user_version = 1; CREATE TABLE other(x);");
         },
         false},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.path());
        // Written after make has closed its own connections, so that none of them can consume or
        // delete it.
        if (c.withWal) writeFile(dir.path() / (std::string(kSaveFileName) + "-wal"), "junk wal");
        const std::string badBytes = readFile(dir.path() / kSaveFileName);

        StoreOpenResult r = openSqliteStore(dir.path());
        // A bad file is not an error to the caller: the open succeeds, and a single notice says
        // what was done.
        ASSERT_TRUE(r) << r.error;
        ASSERT_EQ(r.notices.size(), 1u);
        EXPECT_NE(r.notices[0].find("kept as"), std::string::npos) << r.notices[0];
        EXPECT_EQ(r.notices[0].find('\n'), std::string::npos) << "one line";

        // Kept as it was, with its WAL (and the WAL's index, when SQLite made one).
        const auto kept = namesIn(dir.path(), ".broken-");
        ASSERT_FALSE(kept.empty());
        const std::string keptMain = kept[0];  // sorts before its -shm and -wal
        EXPECT_EQ(readFile(dir.path() / keptMain), badBytes);
        // Every name must share one stem, so exactly one set of files was put aside.
        for (const std::string& k : kept) {
            EXPECT_TRUE(k == keptMain || k == keptMain + "-wal" || k == keptMain + "-shm") << k;
        }
        if (c.withWal) {
            EXPECT_EQ(readFile(dir.path() / (keptMain + "-wal")), "junk wal");
        }

        // A fresh, working save.
        EXPECT_FALSE(r.store->hasKey("money"));
        // makeFullStore writes t_1, so this shows that nothing from a damaged save leaks into the
        // fresh one.
        EXPECT_FALSE(r.store->hasKey("t_1"));
        r.store->setInt("money", 17600);
        // Closing releases the folder, which would otherwise refuse the next open as a second
        // copy.
        r.store.reset();
        auto again = openClean(dir.path());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getInt("money", 0), 17600);
    }
}

TEST(SqliteStoreTest, ASaveFromANewerVersionIsRefusedAndLeftUntouched) {
    TempDir dir;
    fs::create_directories(dir.path());
    {
        RawDb raw(dir.path() / kSaveFileName);
        // Here the application id is ours and only the version is one too high. That combination
        // marks a newer save, unlike the foreign database in the test above.
        raw.exec("PRAGMA journal_mode = WAL; PRAGMA application_id = " +
                 std::to_string(kSaveApplicationId) +
                 "; PRAGMA user_version = " + std::to_string(kSaveSchemaVersion + 1) +
                 "; CREATE TABLE saved2(key TEXT PRIMARY KEY, v ANY); "
                 "INSERT INTO saved2 VALUES('money', 99999);");
        raw.keepWalOnClose();  // its latest writes still in the WAL, as after a crash
    }
    const fs::path wal = dir.path() / (std::string(kSaveFileName) + "-wal");
    // Stops here if the WAL is absent; otherwise the later comparison could match two empty
    // strings.
    ASSERT_TRUE(fs::exists(wal));
    const std::string before = readFile(dir.path() / kSaveFileName);
    const std::string walBefore = readFile(wal);

    for (int attempt = 0; attempt < 2; ++attempt) {  // the second sees the same, not "in use"
        StoreOpenResult r = openSqliteStore(dir.path());
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("newer version"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(std::to_string(kSaveSchemaVersion + 1)), std::string::npos)
            << r.error;
    }
    EXPECT_EQ(readFile(dir.path() / kSaveFileName), before);
    // An unchanged WAL shows that the refused open did not checkpoint it, which would have altered
    // both files.
    EXPECT_EQ(readFile(wal), walBefore);
    EXPECT_TRUE(namesIn(dir.path(), "broken").empty());
}

TEST(SqliteStoreTest, AnEmptyOrMissingFileIsMigratedFromVersionZero) {
    // A zero-length file is a valid empty SQLite database whose user_version reads 0, so both
    // cases start from the same place.
    for (const bool emptyFile : {false, true}) {
        SCOPED_TRACE(emptyFile ? "empty file" : "no file");
        TempDir dir;
        if (emptyFile) writeFile(dir.path() / kSaveFileName, "");
        {
            auto store = openClean(dir.path());
            ASSERT_NE(store, nullptr);
            store->setInt("money", 17600);
        }
        {
            RawDb raw(dir.path() / kSaveFileName);
            EXPECT_EQ(raw.number("PRAGMA user_version"), kSaveSchemaVersion);
            EXPECT_EQ(raw.number("PRAGMA application_id"), kSaveApplicationId);
        }
        auto store = openClean(dir.path());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->getInt("money", 0), 17600);
    }
}

TEST(SqliteStoreTest, RowsThatMakeNoSenseAreSkippedAndTheRestLoads) {
    TempDir dir;
    // The temporary store closes at the end of this statement, before the raw connection below
    // edits the file.
    openClean(dir.path())->setInt("money", 500);
    {
        RawDb raw(dir.path() / kSaveFileName);
        raw.exec(
            "INSERT INTO saved VALUES"
            " ('badkind', 9, 1),"             // unknown kind
            " ('intastext', 1, 'x'),"         // int kind, text value
            " ('toobig', 1, 1099511627776),"  // beyond int32
            " ('floatreal', 2, 1.5),"         // float kind must hold its bits as an integer
            " ('textasint', 3, 5),"           // text kind, integer value
            " ('blobtext', 3, x'00ff')"       // text kind, blob value
        );
    }
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("money", 0), 500);
    // Each bad row must look absent through all the getters, which return the caller's default.
    // The rows were inserted beside a good one, and that one must still load.
    for (const char* key :
         {"badkind", "intastext", "toobig", "floatreal", "textasint", "blobtext"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store->hasKey(key));
        EXPECT_EQ(store->getInt(key, -7), -7);
        EXPECT_EQ(store->getFloat(key, -7.0f), -7.0f);
        EXPECT_EQ(store->getText(key, "d"), "d");
    }
    // A new write replaces the bad row.
    store->setInt("toobig", 3);
    // Reading through a new store shows that the replacement reached the disk and not just memory.
    store.reset();
    EXPECT_EQ(openClean(dir.path())->getInt("toobig", 0), 3);
}

// ---- one copy at a time ---------------------------------------------------------------------

TEST(SqliteStoreTest, ASecondCopyOnTheSameFolderIsRefusedUntilTheFirstCloses) {
    TempDir dir;
    auto first = openClean(dir.path());
    ASSERT_NE(first, nullptr);
    first->setInt("money", 100);

    StoreOpenResult second = openSqliteStore(dir.path());
    EXPECT_FALSE(second);
    EXPECT_NE(second.error.find("Another copy"), std::string::npos) << second.error;
    // The message names the process holding the folder, which here is this one.
    EXPECT_NE(second.error.find(std::to_string(::getpid())), std::string::npos) << second.error;

    // The same from another process, which is how a second copy of the game would try.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Only a refusal with the right message gives exit code 0; 1 means the store opened and 2
        // means another error. Leaving by _exit also keeps the child from destroying its inherited
        // copy of the first store.
        StoreOpenResult r = openSqliteStore(dir.path());
        ::_exit(r ? 1 : r.error.find("Another copy") != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    first->setInt("money", 200);  // the first copy is unharmed
    EXPECT_EQ(first->getInt("money", 0), 200);
    first.reset();
    auto third = openClean(dir.path());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getInt("money", 0), 200);
}

// ---- SQLite refusing writes -----------------------------------------------------------------

TEST(SqliteStoreTest, AWriteSqliteRefusesIsLoggedAndLeavesMemoryMatchingDisk) {
    TempDir dir;
    openClean(dir.path())->setInt("money", 100);
    {
        RawDb raw(dir.path() / kSaveFileName);
        // The trigger is saved in the file, so it also acts on the store's own connection. ABORT
        // undoes the failing insert and passes the message on as SQLite's error text.
        raw.exec(
            "CREATE TRIGGER refuse BEFORE INSERT ON saved WHEN NEW.key = 'poison' "
            "BEGIN SELECT RAISE(ABORT, 'refused for the test'); END;");
    }
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);

    // The log may already hold lines from earlier work, so only those added from here on are
    // searched.
    const size_t logFrom = Log::lines().size();
    store->setInt("poison", 1);
    EXPECT_TRUE(std::any_of(Log::lines().begin() + static_cast<std::ptrdiff_t>(logFrom),
                            Log::lines().end(),
                            [](const std::string& l) {
                                return l.find("\"poison\"") != std::string::npos &&
                                       l.find("refused for the test") != std::string::npos;
                            }))
        << "the log names the key and SQLite's reason";
    EXPECT_FALSE(store->hasKey("poison"));

    // One refused write sinks its whole batch, in memory and on disk.
    int runs = 0;
    const bool ok = store->batch([&] {
        ++runs;
        store->setInt("money", 50);
        store->setInt("poison", 1);
        store->setInt("j_1", 1);
        EXPECT_EQ(store->getInt("j_1", 0), 1);  // still reads its own writes
    });
    EXPECT_FALSE(ok);
    // A refused batch is not retried, so side effects in its body happen once.
    EXPECT_EQ(runs, 1);
    // Called twice: first on the live store to check memory, then after reopening to check the
    // disk. Money must be back at 100, not the 50 set inside the batch.
    auto expectUnchanged = [](SavedStore& s) {
        EXPECT_EQ(s.getInt("money", 0), 100);
        EXPECT_FALSE(s.hasKey("j_1"));
        EXPECT_FALSE(s.hasKey("poison"));
    };
    expectUnchanged(*store);
    store->setInt("after", 1);  // and the store goes on working
    store.reset();
    store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    expectUnchanged(*store);
    EXPECT_EQ(store->getInt("after", 0), 1);
}

TEST(SqliteStoreTest, WhileAnOutsideToolLocksTheFileWritesFailCleanlyThenResume) {
    TempDir dir;
    auto store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    store->setInt("money", 100);

    RawDb outside(dir.path() / kSaveFileName);
    // Takes the write lock at once, without waiting for a first write. In WAL mode others can
    // still read, but the store cannot write until the COMMIT below.
    outside.exec("BEGIN IMMEDIATE");
    store->setInt("money", 5);
    int runs = 0;
    const bool ok = store->batch([&] {
        ++runs;
        store->setInt("money", 6);
        store->setInt("j_2", 1);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(runs, 1);
    // setInt returns no result here, so the failure is seen through the value: neither 5 from the
    // single write nor 6 from the batch may remain.
    EXPECT_EQ(store->getInt("money", 0), 100);
    EXPECT_FALSE(store->hasKey("j_2"));
    outside.exec("COMMIT");

    EXPECT_TRUE(store->batch([&] {
        store->setInt("money", 7);
        store->setInt("j_2", 1);
    }));
    // The outside connection is still open during this reopen. Only a second store on the folder
    // is refused, not a plain SQLite connection.
    store.reset();
    store = openClean(dir.path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("money", 0), 7);
    EXPECT_EQ(store->getInt("j_2", 0), 1);
}

}  // namespace
}  // namespace kd
