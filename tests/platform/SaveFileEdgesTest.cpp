// The save file's edges at open: a file the player made read-only is refused rather than opened
// without saving, and a link at the save's path is never followed (set aside as a broken file).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SqliteStore.h"
#include "tests/platform/TempDir.h"

namespace kd {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

/// money as the file holds it, read from outside the store; -1 when unreadable.
int moneyIn(const fs::path& file) {
    sqlite3* db = nullptr;
    // Stays -1 when the open, the query or the row is missing, which keeps a lost save apart from
    // one that holds 0.
    int out = -1;
    // Read-only and without the create flag, so looking at a missing file does not make one.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM saved WHERE key = 'money'", -1, &s,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            out = sqlite3_column_int(s, 0);
        // Must come before the close, since SQLite refuses to close a connection with an open
        // statement. It accepts the null left by a failed prepare.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

/// A closed save in `dir` holding money = `money`.
void makeSave(const fs::path& dir, int money) {
    // The store lives in this local, so it is closed when the function returns and the caller
    // finds a finished file.
    StoreOpenResult r = openSqliteStore(dir);
    // An ASSERT in a helper leaves only the helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_TRUE(r) << r.error;
    r.store->setInt("money", money);
}

// Looks at the folder's own entries by a part of their name. The order is whatever the file system
// gives, so callers should use the count and not the positions.
std::vector<std::string> entriesWith(const fs::path& dir, const std::string& piece) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(piece) != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}

TEST(SaveFileEdges, AReadOnlySaveIsRefusedAtOpenAndLeftAsItWas) {
    struct Case {
        const char* readOnly;  // the file made read-only
        bool create;           // made empty for the case (SQLite removes both at a clean close)
    } cases[] = {
        {"save.db", false},
        {"save.db-wal", true},
        {"save.db-shm", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        makeSave(dir.path(), 100);
        const fs::path target = dir.path() / c.readOnly;
        if (c.create) std::ofstream(target, std::ios::binary).flush();
        ASSERT_TRUE(fs::exists(target)) << c.readOnly;
        ::chmod(target.c_str(), 0444);

        // Root can write to a file of mode 0444, so when the tests run as root the refusal has to
        // come from looking at the mode, not from a failed write.
        StoreOpenResult r = openSqliteStore(dir.path());
        EXPECT_FALSE(r) << c.readOnly << ": a save that cannot be written is not opened";
        // The message must name the very file that is read-only, which for two of the cases is not
        // save.db itself, so the player knows which one to change.
        EXPECT_NE(r.error.find(target.string()), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("read-only"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
        EXPECT_TRUE(entriesWith(dir.path(), "broken").empty()) << c.readOnly << ": nothing moved";

        ::chmod(target.c_str(), 0644);
        // Takes away the empty side file made above, so the main file is read and reopened without
        // it.
        if (c.create) fs::remove(target);
        // Read before the store is opened again, to show that the refused open left the old value
        // alone.
        EXPECT_EQ(moneyIn(dir.path() / kSaveFileName), 100) << c.readOnly;
        StoreOpenResult again = openSqliteStore(dir.path());
        ASSERT_TRUE(again) << c.readOnly << ": writable again, it opens: " << again.error;
        EXPECT_EQ(again.store->getInt("money", 0), 100);
    }
}

TEST(SaveFileEdges, ALinkAtTheSavesPathIsSetAsideNotFollowed) {
    struct Case {
        const char* what;
        const char* linkName;  // in the data folder
        bool toOtherSave;      // else a dangling link to a file that does not exist
        bool ownSave;          // the folder has a save of its own beside the link
    } cases[] = {
        {"a dangling link", "save.db", false, false},
        {"a link to another folder's save", "save.db", true, false},
        {"a link in the WAL's place", "save.db-wal", true, true},  // the save itself stays
        {"a link in the shared memory's place", "save.db-shm", false, true},
    };
    for (const Case& c : cases) {
        TempDir dir, other;
        // The link needs its folder to exist, and in the cases without a save of their own
        // makeSave() has not been called for it.
        fs::create_directories(dir.path());
        // The save has to be made before the link is placed, since opening the store is what sets
        // a link aside.
        if (c.ownSave) makeSave(dir.path(), 100);
        // 555 stands out from the 100 and 7 used in the folder itself, so a value read or written
        // through the link is recognised at once.
        makeSave(other.path(), 555);
        const fs::path outside = c.toOtherSave ? other.path() / kSaveFileName
                                               : other.path() / "created-through-the-link.db";
        fs::create_symlink(outside, dir.path() / c.linkName);

        StoreOpenResult r = openSqliteStore(dir.path());
        ASSERT_TRUE(r) << c.what << ": " << r.error;
        ASSERT_EQ(r.notices.size(), 1u) << c.what;
        EXPECT_NE(r.notices[0].find("link"), std::string::npos) << r.notices[0];
        // With a link in a side file's place the folder's own 100 survives. With the link at
        // save.db the new store starts empty and gives the default 0; 555 would mean that the link
        // was followed.
        EXPECT_EQ(r.store->getInt("money", 0), c.ownSave ? 100 : 0) << c.what;
        // Writes a value so that a store still tied to the link would leave its mark on the target
        // checked below.
        r.store->setInt("money", 7);
        EXPECT_EQ(r.store->getInt("money", 0), 7);

        const fs::path save = dir.path() / kSaveFileName;
        // symlink_status looks at the entry itself; plain status would follow a link and report on
        // its target.
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(save))) << c.what << ": a file of its own";
        EXPECT_TRUE(fs::is_regular_file(save)) << c.what;
        EXPECT_EQ(entriesWith(dir.path(), ".broken-").size(), 1u)
            << c.what << ": the link kept aside";
        // Closes the store, so the 7 is read from the file after all its writes are finished.
        r.store.reset();
        EXPECT_EQ(moneyIn(save), 7) << c.what;
        if (c.toOtherSave)
            EXPECT_EQ(moneyIn(other.path() / kSaveFileName), 555)
                << c.what << ": not written through";
        else
            EXPECT_FALSE(fs::exists(outside)) << c.what << ": nothing made outside the data folder";
    }
}

TEST(SaveFileEdges, ALinkInTheLockFilesPlaceLocksTheFolderItself) {
    TempDir dir, other;
    fs::create_directories(dir.path());
    fs::create_directories(other.path());
    const fs::path elsewhere = other.path() / kSaveLockFileName;
    // The target does not exist yet, so if opening followed the link it would create the lock file
    // in the other folder, and the check on `elsewhere` would find it.
    fs::create_symlink(elsewhere, dir.path() / kSaveLockFileName);
    StoreOpenResult r = openSqliteStore(dir.path());
    ASSERT_TRUE(r) << r.error;
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir.path() / kSaveLockFileName)));
    EXPECT_FALSE(fs::exists(elsewhere)) << "the other folder's lock is not taken";
    // The other folder stays usable while this one is open.
    StoreOpenResult second = openSqliteStore(other.path());
    // `r` is still alive here, so both folders are open at the same time, each under its own lock.
    EXPECT_TRUE(second) << second.error;
}

TEST(SaveFileEdges, OnAFullDiskWritesAreRefusedLoggedOnceAndNotShownAsSaved) {
    TempDir dir;
    fs::create_directories(dir.path());
    // A real full disk: a small memory file system over the data folder (needs root).
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=160k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // Declared after `dir`, so it is destroyed first and the file system is detached before the
    // temporary folder goes. Being a destructor, it also runs when an ASSERT leaves the test
    // early.
    struct Unmount {
        const fs::path& at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{dir.path()};

    Log::setEcho(false);
    // Starts from an empty log, so the count of warning lines below covers this test alone.
    Log::clear();
    {
        // The inner block closes the store while the small file system is still mounted.
        StoreOpenResult r = openSqliteStore(dir.path());
        ASSERT_TRUE(r) << r.error;
        SavedStore& store = *r.store;
        int refused = 0, kept = 0;
        // 400 texts of 4000 bytes are 1.6 million bytes, about ten times the 160k available, so
        // the disk fills long before the loop runs out. It stops at the fiftieth refusal.
        for (int i = 0; i < 400 && refused < 50; ++i) {
            const std::string key = "t_" + std::to_string(i);
            store.setText(key, std::string(4000, 'f'));
            if (store.lastWriteSaved()) {
                ++kept;
                // All texts have the same size, so after one refusal a later one that fits would
                // mean that space came back or a failure was misreported.
                EXPECT_EQ(refused, 0) << "nothing fits once the disk is full";
            } else {
                ++refused;
                // A refused value must not remain visible in memory, or the game would show
                // progress that is gone at the next start.
                EXPECT_FALSE(store.hasKey(key)) << key << ": a refused write is not shown";
            }
        }
        // Shows that the store did save at first; otherwise a disk too small for even one write
        // would pass as a full one.
        EXPECT_GT(kept, 0);
        EXPECT_EQ(refused, 50) << "the disk filled up";
        std::size_t lines = 0;
        for (const std::string& l : Log::lines())
            if (l.find("progress is not being saved") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1u) << "one line for fifty refused writes";
    }
    Log::setEcho(true);
}

}  // namespace
}  // namespace kd
