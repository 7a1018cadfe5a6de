// How the game starts where something is missing: no display, no sound device, a package
// manager holding the package lock. Each says so in one line of the game's own and goes on
// (or stops) as the README promises; no library's chatter and no debug lines reach the player.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using kd::test::GameRun;
using kd::test::shellQuote;
using kd::test::slurp;

/// Runs `command` (a shell line) with standard error captured.
GameRun runShell(const fs::path& work, const std::string& command) {
    fs::create_directories(work);
    const fs::path out = work / "out.txt", err = work / "err.txt";
    const std::string cmd =
        command + " </dev/null >" + shellQuote(out.string()) + " 2>" + shellQuote(err.string());
    const int st = std::system(cmd.c_str());
    GameRun r;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

std::string game() {
    // The sanitizer's leak report is about the libraries a window loads, not about the game.
    return "env -u XDG_DATA_HOME ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
}

TEST(Startup, WithoutADisplayTheGameSaysSoInOneLineAndRunsHeadless) {
    kd::test::TempDir dir;
    const std::string script = (dir.path() / "s.kds").string();
    fs::create_directories(dir.path());
    std::ofstream(script) << "frames 3\nexpect scene menu\nscreenshot shot.png\n";
    struct Case {
        const char* what;
        std::string args;
        int status;
    } cases[] = {
        {"frames", "--memory-store --frames 3", 0},
        // Headless, so the window's commands say they need a window.
        {"a script", "--memory-store --script " + shellQuote(script), 2},
    };
    for (const Case& c : cases) {
        GameRun r = runShell(dir.path() / c.what,
                             game() + "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                 shellQuote(KESTRALA_BINARY) + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        std::vector<std::string> lines = linesOf(r.err);
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(
            lines[0],
            "kestrala: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless")
            << c.what;
        EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << c.what << ": " << r.err;
        if (c.status == 2)
            EXPECT_NE(r.err.find("screenshot needs a window"), std::string::npos) << r.err;
        else
            EXPECT_EQ(lines.size(), 1u) << c.what << ": " << r.err;
    }
}

TEST(Startup, WithoutASoundDeviceOneLineOfTheGamesOwn) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (the test command starts Xvfb)";
    kd::test::TempDir dir;
    // An ALSA configuration naming a card that does not exist: as a machine without sound.
    fs::create_directories(dir.path());
    const fs::path conf = dir.path() / "asound.conf";
    std::ofstream(conf) << "pcm.!default { type hw card 97 }\nctl.!default { type hw card 97 }\n";
    GameRun r =
        runShell(dir.path() / "run", game() + "ALSA_CONFIG_PATH=" + shellQuote(conf.string()) +
                                         " ALSOFT_DRIVERS=alsa " + shellQuote(KESTRALA_BINARY) +
                                         " --memory-store --frames 3");
    if (r.err.find("no display") != std::string::npos) GTEST_SKIP() << "no window here: " << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("AL lib"), std::string::npos) << r.err;
    std::vector<std::string> lines = linesOf(r.err);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "no sound device: the game plays silently"), 1)
        << r.err;
    EXPECT_EQ(lines.size(), 1u) << r.err;
}

TEST(Startup, DebugLinesAreKeptForScriptsButPrintedOnlyWhenVerbose) {
    kd::test::TempDir dir;
    fs::create_directories(dir.path());
    const std::string script = (dir.path() / "s.kds").string();
    // The test track's trigger logs the car driving through it.
    std::ofstream(script)
        << "load TestTrack\nkey down up\nseconds 6\nkey up up\nexpect log \"enter Car_0\"\n";
    struct Case {
        const char* flag;
        bool printed;
    } cases[] = {{"", false}, {"--verbose", true}};
    for (const Case& c : cases) {
        GameRun r = runShell(dir.path() / (std::string("run") + c.flag),
                             game() + shellQuote(KESTRALA_BINARY) + " --headless --memory-store " +
                                 c.flag + " --script " + shellQuote(script));
        EXPECT_EQ(r.status, 0) << c.flag << ": " << r.err;
        std::vector<std::string> lines = linesOf(r.err);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "enter Car_0") > 0, c.printed)
            << c.flag << ": " << r.err;
    }
}

TEST(Startup, SetupExplainsAPackageLockHeldByAnotherPackageManager) {
    kd::test::TempDir dir;
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    // Stand-ins: every package reads as missing and apt finds its lock taken, as it says then.
    struct Tool {
        const char* name;
        const char* body;
    } tools[] = {
        {"dpkg-query", "exit 1"},
        {"sudo", "exec \"$@\""},
        {"apt-get",
         "echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 "
         "(apt)' >&2\n"
         "echo 'E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is "
         "another "
         "process using it?' >&2\nexit 100"},
    };
    for (const Tool& t : tools) {
        const fs::path p = bin / t.name;
        std::ofstream(p) << "#!/bin/sh\n" << t.body << "\n";
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }
    GameRun r = runShell(dir.path() / "run",
                         "PATH=" + shellQuote(bin.string()) + ":\"$PATH\" " +
                             shellQuote(std::string(KESTRALA_SOURCE_DIR) + "/setup.sh") + " play");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(
        r.err.find(
            "setup: another package manager is running (it holds the package lock); wait for it "
            "to finish and retry"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("E: Could not get lock"), std::string::npos)
        << "apt's own lines are replaced";
}

}  // namespace
