// kestrala: the game's executable. Reads the command line, opens the saved game, starts the engine
// in the "menu" scene, then plays a script, runs a number of frames, or runs until it is asked to
// stop. Exit status: 0 normal end or every expectation held, 1 a failed expectation, 2 a bad
// command line, a malformed script, a broken start-up scene or a refused save folder.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "freeroam/CrossPromotion.h"
#include "garage/Catalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/headless/HeadlessLoop.h"
#include "platform/input/KeyBindings.h"
#include "platform/render/RenderScale.h"
#include "platform/script/ScriptRunner.h"
#include "platform/script/ServiceCommands.h"
#include "platform/services/LinkOpener.h"
#include "platform/services/PersistentData.h"
#include "platform/services/Reachability.h"
#include "platform/store/SavedStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/Notice.h"
#include "platform/window/GlWindow.h"
#include "platform/window/WindowLoop.h"

namespace {

volatile std::sig_atomic_t gStopRequested = 0;
extern "C" void onStopSignal(int) {
    gStopRequested = 1;
}

constexpr double kFrameTime = 1.0 / 60;  // s: headless frames and the paced loop

constexpr const char* kUsage =
    "usage: kestrala [options]\n"
    "  --headless          no window and no audio device\n"
    "  --script FILE       play a script of commands (- reads standard input); see "
    "docs/scripting.md\n"
    "  --data-dir DIR      folder of the saved game (default $XDG_DATA_HOME/kestrala,\n"
    "                      else ~/.local/share/kestrala)\n"
    "  --memory-store      keep the saved game in memory only and the game's files in a\n"
    "                      temporary folder removed at exit, unless --data-dir names one (tests)\n"
    "  --seed N            seed the random source (headless runs default to 0)\n"
    "  --frames N          run N frames, then exit\n"
    "  --assets DIR        read scenes and templates from DIR\n"
    "  --scene NAME        start in scene NAME instead of the menu (the test track, sandboxes)\n"
    "  --offline           the game sees no internet connection\n"
    "  --promo-url URL     read the promotion document from URL (http, https or file) instead\n"
    "                      of the menu's own address\n"
    "  --fullscreen        fill the screen\n"
    "  --width N           window width in pixels (default 1280)\n"
    "  --height N          window height in pixels (default 720)\n"
    "  --fps N             at most N frames a second (default 60; 0 = no cap)\n"
    "  --no-vsync          neither vsync nor a frame cap (for measuring)\n"
    "  --render-scale S    draw the 3D view at S (0.25 to 1) of the window's size, stretched\n"
    "                      under the full-size interface (default: the saved \"renderScale\",\n"
    "                      else automatic: smaller on a software renderer, 1 on a GPU)\n"
    "  --antialias on|off  smooth the 3D view's jagged edges (default: on with a GPU, off on a\n"
    "                      software renderer, where it costs a lot of time)\n"
    "  --stats             print frame times, frames per second and peak memory at exit\n"
    "  --verbose           also print the game's debug lines (trigger contacts, ...)\n"
    "  --help              this text\n"
    "exit status: 0 normal end or every expect held, 1 an expect failed, 2 a malformed script,\n"
    "a bad option, a broken start-up scene or a refused save folder\n";

struct Options {
    bool headless = false;
    bool memoryStore = false;
    bool offline = false;
    bool help = false;
    bool fullscreen = false;
    bool noVsync = false;
    bool stats = false;
    bool verbose = false;
    uint64_t width = 1280, height = 720, fps = 60;
    std::optional<std::string> script;
    std::optional<std::string> dataDir;
    std::optional<std::string> assets;
    std::optional<std::string> promoUrl;
    std::string scene = "menu";
    std::optional<uint64_t> seed;
    std::optional<uint64_t> frames;
    std::optional<float> renderScale;
    int antialias = -1;  // -1 automatic
};

bool parseCount(std::string_view s, uint64_t& out) {
    if (s.empty() || s.size() > 19) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    out = v;
    return true;
}

/// Fills `o`; returns an error line, or nothing when the command line is good.
std::optional<std::string> parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--memory-store") {
            o.memoryStore = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.noVsync = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--width" || a == "--height" || a == "--fps") {
            uint64_t n = 0;
            if (!value(v) || !parseCount(v, n) || n > 16384 || (a != "--fps" && n < 64))
                return std::string(a) + (a == "--fps" ? " needs a whole number 0 or more"
                                                      : " needs a whole number of pixels, 64 or more");
            (a == "--width" ? o.width : a == "--height" ? o.height : o.fps) = n;
        } else if (a == "--render-scale") {
            std::optional<float> s = value(v) ? kd::RenderScale::parse(v) : std::nullopt;
            if (!s) return std::string("--render-scale needs a number from 0.25 to 1");
            o.renderScale = s;
        } else if (a == "--antialias") {
            if (!value(v) || (v != "on" && v != "off")) return std::string("--antialias needs on or off");
            o.antialias = v == "on" ? 1 : 0;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            // A scene is named, never given as a path.
            if (!value(o.scene) || o.scene.empty() ||
                o.scene.find_first_of("/\\.") != std::string::npos)
                return std::string("--scene needs a scene name, such as TestTrack");
        } else if (a == "--script" || a == "--data-dir" || a == "--assets") {
            if (!value(v) || v.empty()) return std::string(a) + " needs a value";
            (a == "--script" ? o.script : a == "--data-dir" ? o.dataDir : o.assets) = v;
        } else if (a == "--promo-url") {
            if (!value(v) || !(v.starts_with("http://") || v.starts_with("https://") ||
                               v.starts_with("file://")))
                return std::string("--promo-url needs an http://, https:// or file:// address");
            o.promoUrl = v;
        } else if (a == "--seed" || a == "--frames") {
            uint64_t n = 0;
            if (!value(v) || !parseCount(v, n))
                return std::string(a) + " needs a whole number 0 or more";
            (a == "--seed" ? o.seed : o.frames) = n;
        } else {
            return "unknown option " + std::string(a);
        }
    }
    if (o.script && o.frames)
        return "--script and --frames do not go together: a script runs its own frames";
    return std::nullopt;
}

bool readScript(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

/// Without a window there is no picture: the window's commands stop the script and say why.
void installHeadlessWindowCommands() {
    for (const char* name : {"screenshot", "expect pixel"}) {
        std::string n = name;
        kd::ScriptRunner::addCommand(n, [n](kd::ScriptCommandContext&) {
            return kd::ScriptOutcome::error(n + " needs a window: run the script without --headless");
        });
    }
}

int runWindowed(const Options& o, kd::Engine& engine, kd::GlWindow& window,
                const std::string& scriptText) {
    kd::WindowLoopSettings ls;
    ls.fpsCap = o.noVsync ? 0 : static_cast<int>(o.fps);
    ls.stats = o.stats;
    ls.renderScale = kd::RenderScale::requested(o.renderScale, kd::savedStore());
    ls.antialias = o.antialias;
    kd::WindowLoop loop(engine, window, ls);
    int status = 0;
    if (o.script) {
        loop.runFrame(kFrameTime);
        kd::installServiceCommands();
        loop.installScriptCommands();
        kd::ScriptRunner runner(engine, loop, std::cout, std::cerr);
        status = *o.script == "-" ? runner.runStream(std::cin, "stdin")
                                  : runner.run(scriptText, *o.script);
    } else {
        loop.run(
            [&] { return gStopRequested != 0 || (o.frames && loop.framesRun() >= *o.frames); });
    }
    if (o.stats) loop.printStats();
    return status;
}

/// Closes the saved game (and frees its folder lock) when main returns.
struct StoreCloser {
    ~StoreCloser() { kd::installSavedStore(kd::makeMemoryStore()); }
};

int run(const Options& o) {
    kd::Log::setVerbose(o.verbose);
    // A write the disk refuses fails quietly for the game; the player is told once on screen.
    kd::Notice::installSavingNotice();
    StoreCloser closeStore;
    if (o.memoryStore) {
        kd::installSavedStore(kd::makeMemoryStore());
    } else {
        std::filesystem::path dir =
            o.dataDir ? std::filesystem::path(*o.dataDir) : kd::defaultDataDir();
        kd::StoreOpenResult opened = kd::openSqliteStore(dir);
        for (const std::string& n : opened.notices)
            std::fprintf(stderr, "kestrala: %s\n", n.c_str());
        if (!opened) {
            std::fprintf(stderr, "kestrala: %s\n", opened.error.c_str());
            return 2;
        }
        kd::installSavedStore(std::move(opened.store));
    }
    // The game's files (the promotion's picture cache) live beside the save. A memory-only run
    // gets a fresh temporary folder, removed at exit, unless a folder is named.
    if (o.memoryStore && !o.dataDir) {
        if (kd::Result<void> r = kd::PersistentData::useTemporaryFolder(); !r) {
            std::fprintf(stderr, "kestrala: %s\n", r.error().c_str());
            return 2;
        }
    } else {
        kd::PersistentData::setPath(o.dataDir ? std::filesystem::path(*o.dataDir)
                                              : kd::defaultDataDir());
    }

    // Read after the save is open: a copy of the game waiting for its script holds its folder
    // like any running copy.
    std::string scriptText;
    if (o.script && *o.script != "-" && !readScript(*o.script, scriptText)) {
        std::fprintf(stderr, "kestrala: cannot read the script %s\n", o.script->c_str());
        return 2;
    }

    // Headless runs repeat exactly: the same seed unless one is given.
    if (o.seed)
        kd::Random::seed(*o.seed);
    else if (o.headless)
        kd::Random::seed(0);

    // Services: no internet when asked; headless runs record links instead of opening a browser.
    if (o.offline) kd::Reachability::setOverride(kd::NetworkReachability::NotReachable);
    kd::LinkOpener::setLaunching(!o.headless);
    if (o.promoUrl) CrossPromotion::urlOverride = *o.promoUrl;

    // A player's run stops cleanly on SIGINT and SIGTERM, even one that arrives while the first
    // scene is still loading; a script run keeps the default (it is a test, killed as such).
    if (!o.script) {
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
    }

    kd::Engine engine;
    if (o.assets) engine.setAssetDir(*o.assets);
    // Desktop players press the on-screen widgets with keys and gamepads; scripts' keys do too.
    kd::KeyBindings::installDefault(engine);
    // The shop's price book is checked before any scene: a bad one stops the start, named.
    if (kd::Result<void> r = Catalogue::loadGame(engine.assetDir()); !r) {
        std::fprintf(stderr, "kestrala: %s\n", r.error().c_str());
        return 2;
    }
    if (kd::Result<void> r = engine.loadNow(o.scene); !r) {
        std::fprintf(stderr, "kestrala: %s\n", r.error().c_str());
        return 2;
    }
    std::unique_ptr<kd::GlWindow> window;
    if (!o.headless) {
        kd::WindowSettings ws;
        ws.width = static_cast<int>(o.width);
        ws.height = static_cast<int>(o.height);
        ws.fullscreen = o.fullscreen;
        ws.vsync = !o.noVsync;
        std::string error;
        window = kd::GlWindow::open(ws, error);
        if (!window) std::fprintf(stderr, "kestrala: %s; running headless\n", error.c_str());
    }
    if (window) return runWindowed(o, engine, *window, scriptText);

    kd::HeadlessLoop loop(engine);
    if (o.script) {
        loop.runFrame(
            kFrameTime);  // the script starts where a player does: the menu's first frame shown
        kd::installServiceCommands();
        installHeadlessWindowCommands();
        kd::ScriptRunner runner(engine, loop, std::cout, std::cerr);
        if (*o.script == "-") return runner.runStream(std::cin, "stdin");
        return runner.run(scriptText, *o.script);
    }
    if (o.frames) {
        if (o.headless) {
            loop.runFrames(*o.frames, kFrameTime);
        } else {
            uint64_t n = *o.frames;
            loop.runPaced(kFrameTime, [&] { return gStopRequested != 0 || loop.framesRun() >= n; });
        }
        return 0;
    }
    loop.runPaced(kFrameTime, [] { return gStopRequested != 0; });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (std::optional<std::string> bad = parseOptions(argc, argv, o)) {
        std::fprintf(stderr, "kestrala: %s\n%s", bad->c_str(), kUsage);
        return 2;
    }
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    return run(o);
}
