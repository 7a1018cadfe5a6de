/*
 * Runs frames in a window by joining input, engine, sound and the GL renderers. step() reads
 * events, advances the engine and updates the sound; present() draws, swaps and notes the first
 * picture shown. runFrame() does both every time, while run() steps on each pass, presents when
 * the picture may have changed, then sleeps to hold the cap. Work times are measured from
 * lastFrameStart_, which step() sets, so step() has to come first. Screenshots and pixel checks go
 * through capture(), which shares draw() with present(). The destructor frees GL objects, so the
 * window and its context must outlive the loop.
 */
#include "platform/window/WindowLoop.h"

#include <epoxy/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/FramePacing.h"
#include "platform/services/ImageCodec.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/render/RenderScale.h"
#include "platform/services/PersistentData.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlUtil.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SdlInput.h"
#include "platform/window/AudioDevice.h"
#include "platform/window/SceneRenderer.h"
#include "platform/window/UiRenderer.h"

namespace kd {

namespace {

// The steady clock never jumps when the system time is changed. Its zero point is arbitrary, so
// only differences between two calls mean anything.
double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Nearest-rank percentile for p in 0..1, without interpolation: four values at p = 0.5 give index
// 0.5 * 3 + 0.5 = 2, the third smallest. Taking the vector by value lets it be sorted while the
// caller's stays in frame order.
double percentile(std::vector<float> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

double secondsSinceProcessStart() {
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 2 is the program's name in parentheses and may itself hold spaces or brackets, so
    // counting starts after the last ')'. Skipping two characters lands on field 3, which is why
    // the loop begins at 3.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::strtoull(field.c_str(), nullptr, 10);
    timespec boot{};
    // The start time counts from boot, suspended time included, so it is compared with the
    // boot-time clock. At 100 ticks a second, a start of 12345 means 123.45 s after boot.
    clock_gettime(CLOCK_BOOTTIME, &boot);
    double up = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return ticks > 0 ? up - static_cast<double>(start) / ticks : 0;
}

WindowLoop::WindowLoop(Engine& engine, GlWindow& window, const WindowLoopSettings& settings)
    : engine_(engine), window_(window), settings_(settings) {
    input_ = std::make_unique<SdlInput>(window_);
    input_->setScreenshotKeyHandler([this] { onF12(); });
    std::string error;
    // A missing sound device is not fatal: audio_ stays null, and step() checks it before each
    // use.
    audio_ = AudioDevice::open(error);
    if (!audio_) Log::info(error + ": the game plays silently");
    Input::setScreenSize(window_.drawableWidth(), window_.drawableHeight());
    const float scale = RenderScale::choose(settings_.renderScale, window_.softwareRenderer());
    SceneRenderer::setRenderScale(scale);
    // A negative setting means automatic, which turns smoothing on unless the window has a
    // software renderer.
    SceneRenderer::setAntialias(settings_.antialias < 0 ? !window_.softwareRenderer() : settings_.antialias > 0);
    if (scale < RenderScale::kMax)
        Log::debug("3D view drawn at " + std::to_string(static_cast<int>(std::lround(scale * 100))) +
                  "% of the window's size" + (settings_.renderScale > 0 ? "" : " (software renderer)"));
    runStart_ = lastFrameStart_ = nowSeconds();
}

WindowLoop::~WindowLoop() {
    // The commands hold this loop: a script run after it must not reach it.
    if (commandsInstalled_)
        for (const char* name : {"screenshot", "expect pixel"}) {
            std::string n = name;
            // The replacement captures only its own copy of the name, so it stays valid after the
            // loop is destroyed.
            ScriptRunner::addCommand(n, [n](ScriptCommandContext&) {
                return ScriptOutcome::error(n + " needs a window");
            });
        }
    SceneRenderer::shutdown();
    SceneRenderer::setRenderScale(RenderScale::kMax);  // the scale was this loop's choice
    SceneRenderer::setAntialias(false);
    UiRenderer::shutdown();
    GlTextures::clear();
}

void WindowLoop::draw() {
    int w = window_.drawableWidth(), h = window_.drawableHeight();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    // The interface is handed over as a callback, so SceneRenderer decides at what point of its
    // own work it is drawn. It gets the full drawable size, whatever the render scale.
    SceneRenderer::render(engine_.scene(), w, h, [w, h] { UiRenderer::render(w, h); });
}

// The interval runs from one start to the next, so it includes any sleep in run(); the first frame
// has no predecessor and records none. When pump() reports the end, the engine still gets this
// frame, and run() leaves at its next check.
void WindowLoop::step(double dt) {
    double start = nowSeconds();
    // Frame times are kept only for the statistics: a player's run would grow them every frame.
    if (settings_.stats && frames_ > 0)
        intervalsMs_.push_back(static_cast<float>((start - lastFrameStart_) * 1000));
    lastFrameStart_ = start;

    if (!input_->pump()) open_ = false;
    engine_.frame(dt);
    if (audio_) audio_->update(engine_.scene());
    ++frames_;
}

void WindowLoop::present() {
    draw();
    window_.swap();
    GlTextures::collect();
    ++drawn_;
    // Negative means nothing has been shown yet. The time is taken after the first swap, so it
    // covers start-up, loading and drawing.
    if (firstFrameSeconds_ < 0) firstFrameSeconds_ = secondsSinceProcessStart();
}

void WindowLoop::runFrame(double dt) {
    step(dt);
    present();
    if (settings_.stats) workMs_.push_back(static_cast<float>((nowSeconds() - lastFrameStart_) * 1000));
}

// Each pass steps the engine, decides whether to draw, refreshes the pacing component after a
// load, then sleeps until the next beat. Skipping a draw does not skip the engine's frame, so game
// time and sound go on.
void WindowLoop::run(const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    double last = nowSeconds();
    double lastActive = last;
    runStart_ = last;
    uint64_t events = input_->eventCount();
    uint64_t loads = engine_.loadCount();
    while (open_ && !stop() && !engine_.quitRequested()) {
        double now = nowSeconds();
        // Real frame time, but a stall (a window drag, a debugger) is not a leap in the game.
        double dt = std::clamp(now - last, 1.0 / 1000, 0.1);
        // Almost no time has passed since `last` was set, so the very first frame gets a nominal
        // step instead, such as 1/60 s.
        if (frames_ == 0) dt = 1.0 / (settings_.fpsCap > 0 ? settings_.fpsCap : 60);
        last = now;
        step(dt);
        const bool held = Input::touchCount() > 0 || Input::anyKey() || !Input::inputString().empty();
        // A menu may ask to be drawn less often while the player leaves it alone.
        if (held) lastActive = nowSeconds();
        // Draw only what differs from the picture on screen: an idle menu costs next to nothing.
        // A scene without pacing (a drive) changes every frame, and a load always shows: no walk
        // over the scene to find that out.
        const bool sceneChanged = engine_.loadCount() != loads || engine_.loadPending();
        bool draw = true;
        // The gate is asked only when the scene has a FramePacing and no load is involved;
        // otherwise `draw` stays true.
        if (pacing_.get() != nullptr && !sceneChanged) {
            FrameActivity a;
            a.input = held || input_->eventCount() != events;
            a.signature = RedrawGate::signature(engine_.scene());
            a.ambient = RedrawGate::ambientSignature(engine_.scene());
            a.now = nowSeconds();
            const int rate = FramePacing::drawRate(a.now - lastActive, pacing_.get());
            // The longer the player has been idle, the lower the rate may be: 20 draws a second
            // gives a minimum interval of 0.05 s. A rate of zero gives 0.0 and avoids dividing by
            // it.
            a.minInterval = rate > 0 ? 1.0 / rate : 0.0;
            draw = redraw_.shouldDraw(a);
        }
        // These baselines move on after the decision, so the next pass sees just the events and
        // loads that came in since this one.
        events = input_->eventCount();
        loads = engine_.loadCount();
        if (draw) present();
        if (settings_.stats)
            workMs_.push_back(static_cast<float>((nowSeconds() - lastFrameStart_) * 1000));
        // Looked up once per scene, not by a walk over every component each frame.
        if (engine_.loadCount() != pacingLoad_) {
            pacing_ = engine_.scene().findObjectOfType<FramePacing>(true);
            // Stored even when no component was found, so a scene without one is not searched
            // every frame. Until this point pacing_ may still belong to the previous scene;
            // sceneChanged keeps it out of the draw decision in the pass where a load is noticed.
            pacingLoad_ = engine_.loadCount();
        }
        int cap = FramePacing::effectiveCap(settings_.fpsCap, nowSeconds() - lastActive, pacing_.get());
        if (cap > 0) {
            const auto beat = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / cap));
            // Beats are added to the planned time, not to the current one, so small delays do not
            // add up. At a cap of 60 a beat is about 16.7 ms: up to roughly 67 ms of lateness is
            // made up by shorter sleeps, and beyond that the schedule restarts from now.
            next += beat;
            auto t = Clock::now();
            if (t > next + 4 * beat) next = t;  // fell behind: no burst to catch up
            std::this_thread::sleep_until(next);
        } else {
            // Keeps the schedule current while uncapped, so a cap that returns later does not
            // start from a beat long past.
            next = Clock::now();
        }
    }
}

TextureRef WindowLoop::capture() {
    // Drawn afresh because the back buffer's contents are undefined after a swap. Nothing is
    // swapped here, so the picture on screen stays as it was.
    draw();
    int w = window_.drawableWidth(), h = window_.drawableHeight();
    auto t = std::make_shared<Texture>();
    t->name = "screenshot";
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<std::uint8_t> rows(t->rgba.size());
    // Rows are packed without padding, to match the tightly sized buffer. GL delivers the bottom
    // row first, hence the flip into the texture.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    gl::flipRows(rows.data(), t->rgba.data(), w, h);
    for (std::size_t i = 3; i < t->rgba.size(); i += 4) t->rgba[i] = 255;  // a picture is opaque
    return t;
}

Result<void> WindowLoop::saveScreenshot(const std::string& file) {
    TextureRef t = capture();
    Result<std::string> png = ImageCodec::encodePng(*t);
    if (!png) return fail("cannot encode the screenshot: " + png.error());
    std::filesystem::path p(file);
    std::error_code ec;
    // An error here is ignored on purpose of the flow: if the folder cannot be made, the file
    // cannot be opened and the check after close() reports it.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(png.value().data(), static_cast<std::streamsize>(png.value().size()));
    // Closing before the test flushes the buffer, so a write that fails only at the end, as on a
    // full disk, is still caught.
    out.close();
    if (!out) return fail("cannot write the screenshot " + file);
    return {};
}

void WindowLoop::onF12() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path dir = std::filesystem::path(PersistentData::path()) / "screenshots";
    // Several in one second are all kept: the later ones are numbered.
    const std::string base = std::string("kestrala-") + stamp;
    std::filesystem::path p = dir / (base + ".png");
    std::error_code ec;
    // With the error code, exists() does not throw; if it fails it returns false and the search
    // ends with the current name. The second picture of a second gets the ending "-2.png".
    for (int n = 2; std::filesystem::exists(p, ec); ++n)
        p = dir / (base + "-" + std::to_string(n) + ".png");
    std::string file = p.string();
    if (Result<void> r = saveScreenshot(file); r)
        Log::info("screenshot saved: " + file);
    else
        Log::warning(r.error());
}

FrameStats WindowLoop::stats() const {
    FrameStats s;
    s.frames = frames_;
    s.medianMs = percentile(intervalsMs_, 0.5);
    s.p99Ms = percentile(intervalsMs_, 0.99);
    s.medianWorkMs = percentile(workMs_, 0.5);
    // Wall time ends at the start of the last frame, to match the intervals: 61 frames whose
    // starts span one second leave 60 intervals, so 60 fps.
    double wall = lastFrameStart_ - runStart_;
    s.fps = wall > 0 && !intervalsMs_.empty() ? static_cast<double>(intervalsMs_.size()) / wall : 0;
    s.firstFrameSeconds = firstFrameSeconds_ < 0 ? 0 : firstFrameSeconds_;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports ru_maxrss in kilobytes, so 204800 becomes 200 MB.
    s.peakMemoryMb = static_cast<double>(u.ru_maxrss) / 1024.0;
    return s;
}

void WindowLoop::printStats() const {
    FrameStats s = stats();
    std::printf(
        "stats: frames %llu, drawn %llu, frame median %.2f ms, p99 %.2f ms, %.1f fps, work median %.2f ms, "
        "first frame %.3f s after start, peak memory %.1f MB\n",
        static_cast<unsigned long long>(s.frames), static_cast<unsigned long long>(drawn_), s.medianMs, s.p99Ms, s.fps, s.medianWorkMs,
        s.firstFrameSeconds, s.peakMemoryMb);
    std::fflush(stdout);
}

void WindowLoop::installScriptCommands() {
    commandsInstalled_ = true;
    // Both commands capture this loop; commandsInstalled_ tells the destructor to replace them.
    ScriptRunner::addCommand("screenshot", [this](ScriptCommandContext& c) {
        if (Result<void> r = saveScreenshot(c.args[0].text); !r)
            return ScriptOutcome::error(r.error());
        c.out << "screenshot " << c.args[0].text << "\n";
        return ScriptOutcome::success();
    });
    // expect pixel X Y R G B [TOLERANCE]: X, Y in screen pixels, origin bottom left (as
    // touches); the colour in bytes; the tolerance is the largest difference allowed per
    // channel (16 bytes unless given).
    ScriptRunner::addCommand("expect pixel", [this](ScriptCommandContext& c) {
        auto num = [&](std::size_t i) { return std::atoi(c.args[i].text.c_str()); };
        int x = num(0), y = num(1);
        int want[3] = {num(2), num(3), num(4)};
        double tol = c.args.size() > 5 ? std::atof(c.args[5].text.c_str()) : 16;
        TextureRef t = capture();
        if (x < 0 || y < 0 || x >= t->width || y >= t->height)
            return ScriptOutcome::error("expect pixel: " + c.args[0].text + " " + c.args[1].text +
                                        " is off the screen");
        // The script's y counts from the bottom but the captured rows start at the top. In a 1280
        // x 720 picture, pixel 10 0 lies in row 719, at byte (719 * 1280 + 10) * 4 = 3681320.
        std::size_t i = (static_cast<std::size_t>(t->height - 1 - y) * t->width + x) * 4;
        int got[3] = {t->rgba[i], t->rgba[i + 1], t->rgba[i + 2]};
        // A difference equal to the tolerance passes. The first channel beyond it ends the check
        // as failed, while a position off the screen is an error.
        for (int k = 0; k < 3; ++k)
            if (std::abs(got[k] - want[k]) > tol) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "pixel %d %d is %d %d %d, expected %d %d %d", x, y,
                              got[0], got[1], got[2], want[0], want[1], want[2]);
                return ScriptOutcome::failed(buf);
            }
        return ScriptOutcome::success();
    });
}

}  // namespace kd
