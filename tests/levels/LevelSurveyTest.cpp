// Reading a mode's record file row by row, as a level list does: a bad row spoils only itself,
// with the same message the whole-file read gives for it, and a file that cannot be read at all
// says so without rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "levels/LevelRecords.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/TempDir.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

class LevelSurveyTest : public EngineFixture {
protected:
    void SetUp() override {
        // An ofstream does not create folders. Without this step write would fail silently and the
        // tests would see a missing file.
        fs::create_directories(dir_.path() / "levels");
        engine().setAssetDir(dir_.path().string());
        addScene("yard", R"({"objects": [{"name": "Ground"}]})");
    }
    void write(const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is
        // written out before the next read. An older park.json is replaced, not added to.
        std::ofstream(dir_.path() / "levels" / "park.json") << text;
    }
    // The time goes in as raw JSON, while the venue is put in quotes.
    static std::string row(const std::string& time, const std::string& venue = "yard") {
        return R"({"venue": ")" + venue + R"(", "start": {"position": [0, 0, 0]}, "time": )" +
               time + R"(, "money": 5})";
    }
    std::string path() { return LevelRecords::path(engine().assetDir(), "park"); }

    TempDir dir_;
};

TEST_F(LevelSurveyTest, EachRowIsJudgedOnItsOwnWithTheWholeReadsMessage) {
    struct Row {
        const char* comment;
        std::string row;
        std::string error;  // after "<path>: levels[1]"; empty for a good row
    };
    const std::vector<Row> rows = {
        {"good", row("30"), ""},
        {"no time", R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "money": 5})",
         ".time: is required (seconds)"},
        {"a time of zero", row("0"), ".time: must be a number above 0 (seconds)"},
        {"an unknown venue", row("30", "moon"), ".venue: no scene \"moon\""},
        {"no object", "7", ": a level must be a JSON object"},
        {"an unknown key",
         R"({"venue": "yard", "start": {"position": [0, 0, 0]}, "time": 3, "money": 5, "fuel": 1})",
         ": unknown key \"fuel\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.comment);
        // The row under test stands between two good ones, so its errors must name levels[1]. The
        // times 20 and 40 show that the neighbours keep their own places.
        write(R"({"levels": [)" + row("20") + "," + r.row + "," + row("40") + "]}");
        LevelRecordSurvey s = LevelRecords::survey(engine(), "park");
        EXPECT_EQ(s.path, path());
        EXPECT_EQ(s.error, "");
        // Both lists have one entry per row of the file, bad rows included, so an index means the
        // same row in both.
        ASSERT_EQ(s.rows.size(), 3u);
        ASSERT_EQ(s.rowErrors.size(), 3u);
        EXPECT_TRUE(s.rowIsGood(0));
        EXPECT_TRUE(s.rowIsGood(2)) << "a bad row spoils only itself";
        EXPECT_FLOAT_EQ(s.rows[0].time, 20);
        EXPECT_FLOAT_EQ(s.rows[2].time, 40);
        // Three rows end at index 2. An index past the end or below 0 is answered with false, so a
        // caller need not check the range first.
        EXPECT_FALSE(s.rowIsGood(3));
        EXPECT_FALSE(s.rowIsGood(-1));
        // One bad row makes load refuse the whole file, while the survey above still has the other
        // two.
        Result<LevelRecordFile> whole = LevelRecords::load(engine(), "park");
        if (r.error.empty()) {
            EXPECT_TRUE(s.rowIsGood(1));
            EXPECT_TRUE(whole) << whole.error();
        } else {
            EXPECT_FALSE(s.rowIsGood(1));
            EXPECT_EQ(s.rowErrors[1], path() + ": levels[1]" + r.error);
            ASSERT_FALSE(whole);
            EXPECT_EQ(whole.error(), s.rowErrors[1]) << "the same words as the whole read";
        }
    }
}

TEST_F(LevelSurveyTest, AFileThatCannotBeReadHasNoRows) {
    struct Row {
        const char* comment;
        const char* text;   // null: no file
        std::string error;  // after the path
    };
    const std::vector<Row> rows = {
        {"no file", nullptr, ": cannot be read"},
        {"no object", "[]", ": the file must hold a JSON object"},
        {"no list", R"({"levels": {}})", ": \"levels\" must be a list of levels"},
        {"an unknown top key", R"({"levels": [], "rows": []})",
         ": unknown key \"rows\" (expected \"levels\")"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.comment);
        // Clears away the file of the case before, so a case without text really has none.
        // Removing a file that does not exist is not an error.
        fs::remove(dir_.path() / "levels" / "park.json");
        if (r.text) write(r.text);
        LevelRecordSurvey s = LevelRecords::survey(engine(), "park");
        // This is a starts-with check, which leaves room for more detail after the expected words.
        EXPECT_EQ(s.error.rfind(path() + r.error, 0), 0u) << s.error;
        EXPECT_TRUE(s.rows.empty());
        EXPECT_FALSE(s.rowIsGood(0));
    }
    // An empty list gives no rows either, so the error text is what tells it from an unreadable
    // file.
    write(R"({"levels": []})");
    EXPECT_EQ(LevelRecords::survey(engine(), "park").error, "") << "an empty list is a good file";
    EXPECT_NE(LevelRecords::survey(engine(), "../park").error, "") << "no name outside the folder";
}

}  // namespace
}  // namespace kd::test
