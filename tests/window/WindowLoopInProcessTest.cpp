// The frame loop in the test's own process: the player's F12 screenshots, and its script
// commands once the loop is gone.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/PersistentData.h"
#include "platform/script/ScriptRunner.h"
#include "platform/headless/HeadlessLoop.h"
#include "platform/window/GlWindow.h"
#include "platform/window/WindowLoop.h"
#include "tests/platform/TempDir.h"

namespace kd {
namespace {

// Runs a WindowLoop on a hidden window inside the test process, so key events can go straight into
// SDL's queue and the results be checked on disk or through a ScriptRunner. Both tests take their
// window from hiddenWindow and skip when it comes back null. The loop lives in an inner scope
// there, so it is gone before the window and engine it was given, and before the results are
// checked.
std::unique_ptr<GlWindow> hiddenWindow(std::string& error) {
    WindowSettings s;
    s.width = 320;
    s.height = 240;
    s.hidden = true;
    s.vsync = false;
    return GlWindow::open(s, error);
}

TEST(WindowLoop, F12ScreenshotsInOneSecondAreAllKept) {
    std::string error;
    std::unique_ptr<GlWindow> w = hiddenWindow(error);
    if (!w) GTEST_SKIP() << "no window: " << error;
    Log::setEcho(false);
    test::TempDir dir;
    PersistentData::setPath(dir.path());
    Engine engine;
    {
        WindowLoop loop(engine, *w, WindowLoopSettings{});
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Three presses read in one frame: well within a second of each other.
        for (int i = 0; i < 3; ++i)
            for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
                // Zeroing the event leaves its repeat count at 0, so a key-down reads as a fresh
                // press and not as a held key repeating.
                SDL_Event e{};
                e.type = type;
                e.key.keysym.sym = SDLK_F12;
                e.key.keysym.scancode = SDL_SCANCODE_F12;
                e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.key.windowID = SDL_GetWindowID(w->sdl());
                // SDL_PushEvent gives 0 when a filter drops the event and a negative number on
                // failure, so comparing with 1 catches both.
                ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            }
        loop.runFrame(1.0 / 60);
    }
    int pictures = 0;
    std::error_code ec;
    // With the error code, a missing folder ends the loop at once instead of throwing, and the
    // count of 0 fails the check below.
    for (const auto& f : std::filesystem::directory_iterator(dir.path() / "screenshots", ec))
        pictures += f.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(pictures, 3) << "a second press must not overwrite the first picture";
    ASSERT_TRUE(PersistentData::useTemporaryFolder());
    Log::setEcho(true);
}

TEST(WindowLoop, ItsScriptCommandsGoWithIt) {
    std::string error;
    std::unique_ptr<GlWindow> w = hiddenWindow(error);
    if (!w) GTEST_SKIP() << "no window: " << error;
    Log::setEcho(false);
    test::TempDir dir;
    const std::string shot = (dir.path() / "after.png").string();
    Engine engine;
    {
        auto loop = std::make_unique<WindowLoop>(engine, *w, WindowLoopSettings{});
        loop->installScriptCommands();
        loop->runFrame(1.0 / 60);
    }
    // A later script (another run in the same process) must not reach the loop that is gone.
    HeadlessLoop headless(engine);
    std::ostringstream out, err;
    ScriptRunner runner(engine, headless, out, err);
    EXPECT_EQ(runner.run("screenshot " + shot + "\n", "after"), 2) << err.str();
    EXPECT_NE(err.str().find("needs a window"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(shot));
    // Status 2 means the command could not run; a pixel that was read and differed would give 1.
    EXPECT_EQ(runner.run("expect pixel 1 1 0 0 0\n", "after"), 2) << err.str();
    ScriptRunner::resetExtensions();
    Log::setEcho(true);
}

}  // namespace
}  // namespace kd
