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

#include "tests/platform/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int status = -1;
    std::string output;  // standard output and error together
};

std::string quote(const std::string& s) { return "'" + s + "'"; }

// Runs the game with `args`, feeding `script` on standard input when it is not empty.
GameRun runGame(const std::string& args, const std::string& script = "") {
    fs::path scriptFile;
    std::string cmd = std::string(KESTRALA_BINARY) + " " + args;
    if (!script.empty()) {
        scriptFile = fs::temp_directory_path() / ("kestrala-save-" + std::to_string(::getpid()) + ".kds");
        std::ofstream(scriptFile) << script;
        cmd += " --script " + quote(scriptFile.string());
    }
    cmd += " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    if (!scriptFile.empty()) fs::remove(scriptFile);
    return r;
}

TEST(SaveFolder, ProgressSurvivesARestart) {
    kd::test::TempDir dir;
    std::string args = "--headless --data-dir " + quote(dir.path().string());
    GameRun first = runGame(args, "set int money 4321\nset text plaka \"06 KD 34\"\nset float sus_on 0.25\n");
    ASSERT_EQ(first.status, 0) << first.output;
    GameRun second = runGame(args,
                         "expect int money 4321\nexpect text plaka \"06 KD 34\"\n"
                         "expect float sus_on 0.25\nexpect has camon false\n");
    EXPECT_EQ(second.status, 0) << second.output;
}

TEST(SaveFolder, AGarbageSaveIsKeptAsideAndAFreshGameStarts) {
    kd::test::TempDir dir;
    fs::create_directories(dir.path());
    {
        std::ofstream f(dir.path() / "save.db", std::ios::binary);
        for (int i = 0; i < 5000; ++i) f << "not a saved game " << i;
    }
    GameRun r = runGame("--headless --data-dir " + quote(dir.path().string()), "expect int money 0\n");
    EXPECT_EQ(r.status, 0) << r.output;
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("save.db.broken", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1) << "the broken file is kept beside the new save";
    // The fresh save works and persists.
    ASSERT_EQ(runGame("--headless --data-dir " + quote(dir.path().string()), "set int money 7\n").status, 0);
    GameRun again = runGame("--headless --data-dir " + quote(dir.path().string()), "expect int money 7\n");
    EXPECT_EQ(again.status, 0) << again.output;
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

    GameRun second = runGame("--headless --frames 1 --data-dir " + quote(dir.path().string()));
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("Another copy of Kestrala Drive"), std::string::npos) << second.output;

    ::close(toFirst[1]);  // end of the first copy's script
    int st = 0;
    ASSERT_EQ(::waitpid(first, &st, 0), first);
    ::close(fromFirst[0]);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    // With the first copy gone the folder is free again, and its write is there.
    GameRun third = runGame("--headless --data-dir " + quote(dir.path().string()), "expect int money 99\n");
    EXPECT_EQ(third.status, 0) << third.output;
}

}  // namespace
