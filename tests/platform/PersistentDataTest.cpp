// The persistent data folder: files written whole and read back, folders, refused paths, and
// the reduction of outside text to a safe file name.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/PersistentData.h"

namespace fs = std::filesystem;

namespace kd {
namespace {

class PersistentDataTest : public ::testing::Test {
protected:
    // The data folder is global state, so each test switches to a new temporary one. EXPECT is
    // used because the ASSERT macros return from the function, which a constructor does not allow.
    // The path is read after the switch, or root_ would name the previous folder.
    PersistentDataTest() {
        Log::setEcho(false);
        Log::clear();
        EXPECT_TRUE(PersistentData::useTemporaryFolder());
        root_ = PersistentData::path();
    }
    ~PersistentDataTest() override { Log::setEcho(true); }

    /// Names in a folder, hidden ones included.
    static std::vector<std::string> namesIn(const fs::path& dir) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        // directory_iterator gives names in no fixed order, so they are sorted to compare with a
        // literal list.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Read once in the constructor. It does not follow a later change of folder, so after one it
    // names the old place.
    fs::path root_;
};

TEST_F(PersistentDataTest, TheFolderIsAFreshAbsoluteFolderAndATemporaryOneGoesWhenReplaced) {
    EXPECT_TRUE(root_.is_absolute());
    EXPECT_TRUE(fs::is_directory(root_));
    EXPECT_TRUE(fs::is_empty(root_));
    const fs::path old = root_;
    ASSERT_TRUE(PersistentData::useTemporaryFolder());
    EXPECT_NE(fs::path(PersistentData::path()), old);
    EXPECT_FALSE(fs::exists(old));

    // A folder the game names is kept; its trailing separator is dropped.
    const fs::path mine =
        fs::temp_directory_path() / ("kd-data-test-" + std::to_string(::getpid()));
    // The process id in the name keeps test runs at the same time out of each other's folder.
    fs::create_directories(mine);
    PersistentData::setPath(mine.string() + "/");
    EXPECT_EQ(PersistentData::path(), mine.string());
    // Leaving a folder set with setPath must not delete it, unlike one made by useTemporaryFolder.
    // The test therefore removes it itself.
    ASSERT_TRUE(PersistentData::useTemporaryFolder());
    EXPECT_TRUE(fs::exists(mine));
    fs::remove_all(mine);
}

TEST_F(PersistentDataTest, WrittenBytesReadBackWholeAndReplaceTheOldFile) {
    // The length is given because the text begins with a NUL, where the constructor without a
    // length would stop and give an empty string.
    std::string bytes("\x00\xff binary\n", 9);
    bytes += std::string(100000, 'k');
    ASSERT_TRUE(PersistentData::writeAll("pic.jpg", bytes));
    EXPECT_TRUE(PersistentData::exists("pic.jpg"));
    Result<std::string> back = PersistentData::readAll("pic.jpg");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), bytes);

    // A much shorter text over the long one: if the old file were overwritten in place without
    // being cut, its tail would still be there.
    ASSERT_TRUE(PersistentData::writeAll("pic.jpg", "short"));
    EXPECT_EQ(PersistentData::readAll("pic.jpg").value(), "short");
    ASSERT_TRUE(PersistentData::writeAll("empty", ""));
    EXPECT_EQ(PersistentData::readAll("empty").value(), "");
    // Only the files themselves are left: no temporary file from any of the writes.
    EXPECT_EQ(namesIn(root_), (std::vector<std::string>{"empty", "pic.jpg"}));
}

TEST_F(PersistentDataTest, NestedFoldersAreCreatedAndNeededForWrites) {
    // writeAll does not create missing parent folders. The same write succeeds below, once
    // createDirectory has made all three levels in one call.
    EXPECT_FALSE(PersistentData::writeAll("Kestrala/a/b/x.jpg", "x"));
    ASSERT_TRUE(PersistentData::createDirectory("Kestrala/a/b"));
    ASSERT_TRUE(PersistentData::createDirectory("Kestrala/a/b"));  // already there: fine
    ASSERT_TRUE(PersistentData::writeAll("Kestrala/a/b/x.jpg", "x"));
    EXPECT_TRUE(fs::is_regular_file(root_ / "Kestrala/a/b/x.jpg"));
    EXPECT_EQ(PersistentData::readAll("Kestrala/a/b/x.jpg").value(), "x");
    EXPECT_EQ(namesIn(root_ / "Kestrala/a/b"), std::vector<std::string>{"x.jpg"});

    // A file where a folder is wanted, a folder where a file is wanted, a file that is not there.
    EXPECT_FALSE(PersistentData::createDirectory("Kestrala/a/b/x.jpg"));
    EXPECT_FALSE(PersistentData::writeAll("Kestrala/a", "y"));
    // Reading a folder is an error, not an empty text, so it stays distinct from reading an empty
    // file.
    EXPECT_FALSE(PersistentData::readAll("Kestrala/a"));
    Result<std::string> none = PersistentData::readAll("Kestrala/none.jpg");
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("does not exist"), std::string::npos);
    EXPECT_FALSE(PersistentData::exists("Kestrala/none.jpg"));
}

TEST_F(PersistentDataTest, PathsOutsideTheFolderAreRefusedAndLogged) {
    // A file beside the folder that a climbing path would reach.
    const fs::path outside = root_.parent_path() / (root_.filename().string() + "-outside");
    // The known content is read again at the end, which shows that none of the refused writes
    // reached this file.
    std::ofstream(outside) << "secret";
    const std::string rel = "../" + outside.filename().string();
    // The length keeps all three bytes; without it the string would end at the NUL and be the
    // valid name "a".
    const std::string nul("a\0b", 3);
    // "a/../../x" enters a, returns, then climbs above the folder, so looking only at the start of
    // a path would miss it. One absolute path names the file made above, so its refusal cannot
    // come from the file being absent.
    for (const std::string& bad :
         {rel, std::string("a/../../x"), std::string(".."), std::string("/etc/passwd"),
          outside.string(), std::string(""), nul}) {
        SCOPED_TRACE(bad);
        // Counted anew for each path, since the log keeps growing. The four calls below must add
        // one line each, exists() included.
        const std::size_t lines = Log::lineCount();
        EXPECT_FALSE(PersistentData::writeAll(bad, "x"));
        EXPECT_FALSE(PersistentData::readAll(bad));
        EXPECT_FALSE(PersistentData::createDirectory(bad));
        EXPECT_FALSE(PersistentData::exists(bad));
        EXPECT_EQ(Log::lineCount(), lines + 4) << "each refusal is logged";
    }
    std::ifstream in(outside);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "secret");
    fs::remove(outside);
    // Covers createDirectory too: a path refused only after its first part was made would leave a
    // folder "a" here.
    EXPECT_TRUE(fs::is_empty(root_));
}

TEST(SafeFileNameTest, OutsideTextBecomesOneHarmlessName) {
    struct Case {
        // A std::string and not a char pointer, so that the row with a NUL keeps its full length.
        std::string in;
        std::string out;
        const char* why;
    };
    const std::string longName(200, 'a');
    // Order matters in the cleaning. "../../x" loses its slashes to become "....x", then its
    // leading dots to become "x"; stripping the dots first would leave "..x". The length is cut
    // last: cutting "../aaa..." first would spend three places on "../" and give a name three
    // letters short of the limit.
    const Case cases[] = {
        {"promo_2024-v1.2", "promo_2024-v1.2", "allowed characters stay"},
        {"../../x", "x", "no climbing"},
        {"/etc/passwd", "etcpasswd", "no absolute path"},
        {"a/b", "ab", "no folder separator"},
        {"..", "", "nothing left"},
        {".", "", "nothing left"},
        {"", "", "empty stays empty"},
        {".hidden", "hidden", "no leading dot"},
        {"...a..b", "a..b", "dots inside stay"},
        {std::string("a\0b", 3), "ab", "NUL dropped"},
        {"a\\b:c*d?e\"f<g>h|i", "abcdefghi", "characters other systems refuse"},
        {"spaces and\ttabs\n", "spacesandtabs", "no white space"},
        {"Kestrala Ünïcødé 車", "Kestralancd", "only ASCII letters"},
        {"\xff\xfe", "", "bytes that are not text"},
        {longName, std::string(PersistentData::kMaxSafeNameLength, 'a'), "bounded length"},
        {"../" + longName, std::string(PersistentData::kMaxSafeNameLength, 'a'),
         "bounded after cleaning"},
    };
    for (const Case& c : cases) EXPECT_EQ(PersistentData::safeFileName(c.in), c.out) << c.why;
}

}  // namespace
}  // namespace kd
