// The game's executable and its save folder: progress that survives a restart, a broken save kept
// aside, and a second copy of the game refused instead of sharing the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/platform/TempDir.h"

namespace fs = std::filesystem;

namespace {

using kd::test::GameRun;
using kd::test::shellQuote;

// Plays `script` (from standard input) headless on the save folder `dir`.
GameRun play(const fs::path& dir, const std::string& script, const std::string& extra = "") {
    return kd::test::runGame(dir / "run", "--headless --data-dir " + shellQuote(dir.string()) + " " + extra +
                                                  (script.empty() ? "" : " --script -"),
                             script);
}

TEST(SaveFolder, ProgressSurvivesARestart) {
    kd::test::TempDir dir;
    GameRun first = play(dir.path(), "set int money 4321\nset text plaka \"06 KD 34\"\nset float sus_on 0.25\n");
    ASSERT_EQ(first.status, 0) << first.err;
    GameRun second = play(dir.path(),
                         "expect int money 4321\nexpect text plaka \"06 KD 34\"\n"
                         "expect float sus_on 0.25\nexpect has camon false\n");
    EXPECT_EQ(second.status, 0) << second.err;
}

TEST(SaveFolder, AGarbageSaveIsKeptAsideAndAFreshGameStarts) {
    kd::test::TempDir dir;
    fs::create_directories(dir.path());
    {
        std::ofstream f(dir.path() / "save.db", std::ios::binary);
        for (int i = 0; i < 5000; ++i) f << "not a saved game " << i;
    }
    GameRun r = play(dir.path(), "expect int money 0\n");
    EXPECT_EQ(r.status, 0) << r.err;
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("save.db.broken", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1) << "the broken file is kept beside the new save";
    // The fresh save works and persists.
    ASSERT_EQ(play(dir.path(), "set int money 7\n").status, 0);
    GameRun again = play(dir.path(), "expect int money 7\n");
    EXPECT_EQ(again.status, 0) << again.err;
}

TEST(SaveFolder, ASecondCopyOnTheSameFolderIsRefused) {
    kd::test::TempDir dir;
    fs::create_directories(dir.path());
    // The first copy plays a script from a pipe that stays open, so it keeps running; it says
    // "ready" once its save is open and its script runs.
    int toFirst[2], fromFirst[2];
    ASSERT_EQ(::pipe(toFirst), 0);
    ASSERT_EQ(::pipe(fromFirst), 0);
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::dup2(toFirst[0], 0);
        ::dup2(fromFirst[1], 1);
        ::close(toFirst[0]);
        ::close(toFirst[1]);
        ::close(fromFirst[0]);
        ::close(fromFirst[1]);
        std::string dataDir = dir.path().string();
        ::execl(KESTRALA_BINARY, KESTRALA_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--script", "-",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toFirst[0]);
    ::close(fromFirst[1]);
    const std::string hello = "set int money 99\necho \"ready\"\n";
    ASSERT_EQ(::write(toFirst[1], hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
    std::string heard;
    char c;
    while (heard.find("ready") == std::string::npos && ::read(fromFirst[0], &c, 1) == 1) heard += c;
    ASSERT_NE(heard.find("ready"), std::string::npos) << "the first copy did not start: " << heard;

    GameRun second = play(dir.path(), "", "--frames 1");
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_NE(second.err.find("Another copy of Kestrala Drive"), std::string::npos) << second.err;

    ::close(toFirst[1]);  // end of the first copy's script
    int st = 0;
    ASSERT_EQ(::waitpid(first, &st, 0), first);
    ::close(fromFirst[0]);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    // With the first copy gone the folder is free again, and its write is there.
    GameRun third = play(dir.path(), "expect int money 99\n");
    EXPECT_EQ(third.status, 0) << third.err;
}

}  // namespace
