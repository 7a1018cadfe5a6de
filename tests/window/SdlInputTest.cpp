// The window's events into the game through the real SDL queue: events are pushed with
// SDL_PushEvent into a hidden 1280 x 720 window, read by SdlInput::pump, and an engine frame over
// a scene with buttons shows whether they arrived (sandbox_ui's PLAY spans x 120..360 and
// y 470..550 in pixels from the bottom left; its ScriptProbe counts downs, ups and clicks).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/core/Log.h"
#include "platform/services/SystemLocale.h"
#include "platform/window/GlWindow.h"
#include "platform/window/SdlInput.h"
#include "sandbox/ScriptProbe.h"

namespace kd {
namespace {

constexpr float kW = 1280, kH = 720;

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        WindowSettings ws;
        ws.hidden = true;
        ws.vsync = false;
        std::string error;
        window_ = GlWindow::open(ws, error);
        ASSERT_TRUE(window_) << error;
        engine_ = std::make_unique<Engine>();
        input_ = std::make_unique<SdlInput>(*window_);
        load("sandbox_ui");
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        input_.reset();
        engine_.reset();
        window_.reset();
        Log::setEcho(true);
    }

    void load(const std::string& scene) {
        Result<void> r = engine_->loadNow(scene);
        ASSERT_TRUE(r) << r.error();
        frame();
    }
    bool frame() {
        bool open = input_->pump();
        engine_->frame(1.0 / 60);
        return open;
    }
    ScriptProbe& probe() {
        ScriptProbe* p = engine_->scene().findObjectOfType<ScriptProbe>();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    Uint32 windowId() const { return SDL_GetWindowID(window_->sdl()); }

    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    /// A finger at pixel x, y (origin bottom left), as SDL reports it: 0..1 from the top left.
    void finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / kW;
        e.tfinger.y = 1 - y / kH;
        e.tfinger.pressure = 1;
        e.tfinger.windowID = windowId();
        push(e);
    }
    /// The left mouse button at window point x, y (origin top left).
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = windowId();
        push(e);
    }
    void key(Uint32 type, SDL_Keycode k, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.windowID = windowId();
        push(e);
    }

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SdlInput> input_;
};

TEST_F(SdlInputTest, FingerTapOnAButtonReachesItsHandler) {
    ASSERT_EQ(Input::screenWidth(), 1280);
    ASSERT_EQ(Input::screenHeight(), 720);
    finger(SDL_FINGERDOWN, 3, 77001, 240, 510);
    frame();
    EXPECT_EQ(probe().downs, 1);
    EXPECT_EQ(probe().ups, 0);
    finger(SDL_FINGERUP, 3, 77001, 240, 510);
    frame();
    EXPECT_EQ(probe().ups, 1);
    EXPECT_EQ(probe().lastInt, 1) << "the click's handler";
    // The same spot upside down (y not flipped) is the empty lower half: nothing more.
    finger(SDL_FINGERDOWN, 3, 77002, 240, kH - 510);
    finger(SDL_FINGERUP, 3, 77002, 240, kH - 510);
    frame();
    frame();
    EXPECT_EQ(probe().downs, 1);
}

TEST_F(SdlInputTest, MouseIsFingerZeroAndClicks) {
    mouse(SDL_MOUSEBUTTONDOWN, 240, 720 - 510);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_FLOAT_EQ(Input::getTouch(0).position.x, 240.5f);
    EXPECT_FLOAT_EQ(Input::getTouch(0).position.y, 509.5f) << "pixel centres, origin bottom left";
    EXPECT_EQ(probe().downs, 1);
    mouse(SDL_MOUSEBUTTONUP, 240, 720 - 510);
    frame();
    EXPECT_EQ(probe().lastInt, 1);
    EXPECT_EQ(probe().ups, 1);
}

TEST_F(SdlInputTest, EventsSdlMakesFromTheOtherDeviceAreLeftOut) {
    // A real touch screen: SDL adds mouse events for the finger; they must not press twice.
    finger(SDL_FINGERDOWN, 3, 5, 240, 510);
    mouse(SDL_MOUSEBUTTONDOWN, 240, 720 - 510, SDL_TOUCH_MOUSEID);
    frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(probe().downs, 1);
    finger(SDL_FINGERUP, 3, 5, 240, 510);
    mouse(SDL_MOUSEBUTTONUP, 240, 720 - 510, SDL_TOUCH_MOUSEID);
    frame();
    frame();
    EXPECT_EQ(probe().ups, 1);
    // Touches made from the mouse (a hint some platforms set) are left out for the same reason.
    finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 240, 510);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(probe().downs, 1);
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReused) {
    finger(SDL_FINGERDOWN, 9, 123456789, 100, 100);
    finger(SDL_FINGERDOWN, 9, 42, 640, 180);
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    // Normalised from the top left becomes pixels from the bottom left.
    EXPECT_NEAR(Input::getTouch(1).position.x, 640, 0.01);
    EXPECT_NEAR(Input::getTouch(1).position.y, 180, 0.01);
    finger(SDL_FINGERMOTION, 9, 42, 700, 200);
    finger(SDL_FINGERUP, 9, 123456789, 100, 100);
    frame();
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);
    EXPECT_NEAR(Input::getTouch(0).position.x, 700, 0.01);
    // The freed id goes to the next finger; the mouse takes the one after.
    finger(SDL_FINGERDOWN, 9, 7, 300, 300);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    frame();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);
    EXPECT_EQ(Input::getTouch(2).fingerId, 2);
}

TEST_F(SdlInputTest, KeysArriveByTheEngineNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    } cases[] = {
        {SDLK_UP, "up"},
        {SDLK_LEFT, "left"},
        {SDLK_SPACE, "space"},
        {SDLK_RETURN, "return"},
        {SDLK_KP_ENTER, "enter"},
        {SDLK_ESCAPE, "escape"},
        {SDLK_BACKSPACE, "backspace"},
        {SDLK_LCTRL, "left ctrl"},
        {SDLK_RCTRL, "right ctrl"},
        {SDLK_LSHIFT, "left shift"},
        {SDLK_a, "a"},
        {SDLK_z, "z"},
        {SDLK_7, "7"},
        {SDLK_F1, "f1"},
        {SDLK_F10, "f10"},
        {SDLK_KP_0, "[0]"},
        {SDLK_KP_9, "[9]"},
        {SDLK_PAGEUP, "page up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        key(SDL_KEYDOWN, c.key);
        frame();
        EXPECT_TRUE(Input::getKeyDown(c.name));
        EXPECT_TRUE(Input::getKey(c.name));
        // Auto-repeat is not a new press.
        key(SDL_KEYDOWN, c.key, KMOD_NONE, 1);
        frame();
        EXPECT_FALSE(Input::getKeyDown(c.name));
        EXPECT_TRUE(Input::getKey(c.name));
        key(SDL_KEYUP, c.key);
        frame();
        EXPECT_TRUE(Input::getKeyUp(c.name));
        EXPECT_FALSE(Input::getKey(c.name));
    }
}

TEST_F(SdlInputTest, LosingTheFocusLetsGoOfHeldKeys) {
    key(SDL_KEYDOWN, SDLK_UP);
    mouse(SDL_MOUSEBUTTONDOWN, 240, 720 - 510);
    frame();
    ASSERT_TRUE(Input::getKey("up"));
    ASSERT_EQ(probe().downs, 1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = windowId();
    push(e);
    frame();
    EXPECT_FALSE(Input::getKey("up"));
    EXPECT_TRUE(Input::getKeyUp("up"));
    EXPECT_EQ(probe().ups, 1) << "the mouse press is let go too";
}

TEST_F(SdlInputTest, LosingTheFocusCancelsEveryFinger) {
    finger(SDL_FINGERDOWN, 3, 501, 240, 510);  // on PLAY
    finger(SDL_FINGERDOWN, 3, 502, 600, 30);  // on no widget, as a wheel finger would be
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_EQ(probe().downs, 1);
    const int clicksBefore = probe().lastInt;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = windowId();
    push(e);
    frame();
    ASSERT_EQ(Input::touchCount(), 2);
    for (const Touch& t : Input::touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled) << t.fingerId;
    EXPECT_EQ(probe().ups, 1) << "the pressed button lets go";
    EXPECT_EQ(probe().lastInt, clicksBefore) << "and is not clicked";
    // A release SDL still sends for an old finger means nothing; new fingers start from id 0.
    finger(SDL_FINGERUP, 3, 501, 240, 510);
    finger(SDL_FINGERDOWN, 3, 503, 640, 360);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(probe().ups, 1);
}

TEST_F(SdlInputTest, WindowKeysStayWithTheWindow) {
    int shots = 0;
    input_->setScreenshotKeyHandler([&] { ++shots; });
    key(SDL_KEYDOWN, SDLK_F12);
    key(SDL_KEYUP, SDLK_F12);
    frame();
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(Input::getKeyDown("f12"));
    // Alt+Enter switches full screen and is not a return for the game.
    key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    frame();
    EXPECT_FALSE(Input::getKeyDown("return"));
    EXPECT_TRUE(input_->fullscreenToggleRequested());
    EXPECT_FALSE(input_->fullscreenToggleRequested()) << "told once";
    key(SDL_KEYDOWN, SDLK_F11);
    frame();
    EXPECT_TRUE(input_->fullscreenToggleRequested());
    // A return the game holds is let go even when Alt went down meanwhile.
    key(SDL_KEYDOWN, SDLK_RETURN);
    frame();
    ASSERT_TRUE(Input::getKey("return"));
    key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT);
    frame();
    EXPECT_FALSE(Input::getKey("return")) << "the release is the game's";
    EXPECT_FALSE(input_->fullscreenToggleRequested());
}

TEST_F(SdlInputTest, TypedTextReachesAFocusedField) {
    // Tap the plate field (canvas centre, 300 x 60), type, delete a letter, end with return.
    finger(SDL_FINGERDOWN, 3, 1, 640, 360);
    finger(SDL_FINGERUP, 3, 1, 640, 360);
    frame();
    frame();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId();
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "KDş");
    push(e);
    frame();
    EXPECT_EQ(Input::inputString(), "KDş");
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    frame();
    frame();
    key(SDL_KEYDOWN, SDLK_RETURN);
    key(SDL_KEYUP, SDLK_RETURN);
    frame();
    frame();
    EXPECT_EQ(probe().lastText, "KD");
    EXPECT_EQ(probe().lastHandler, "TakeText");
}

TEST_F(SdlInputTest, WindowSizeReachesTheScreenSize) {
    SDL_SetWindowSize(window_->sdl(), 800, 600);
    // The window system may take a moment to apply it.
    for (int i = 0; i < 200 && Input::screenWidth() != 800; ++i) {
        SDL_Delay(5);
        frame();
    }
    EXPECT_EQ(Input::screenWidth(), window_->drawableWidth());
    EXPECT_EQ(Input::screenWidth(), 800);
    EXPECT_EQ(Input::screenHeight(), 600);
    // Touch pixels follow the new size.
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 1;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_NEAR(Input::getTouch(0).position.x, 400, 0.01);
    EXPECT_NEAR(Input::getTouch(0).position.y, 450, 0.01);
}

TEST_F(SdlInputTest, ClosingTheWindowEndsThePump) {
    EXPECT_TRUE(frame());
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_FALSE(input_->pump());
    EXPECT_FALSE(input_->pump()) << "closed stays closed";
}

TEST_F(SdlInputTest, KeysPressBoundWidgets) {
    KeyBindings::installDefault(*engine_);
    load("sandbox_input");
    key(SDL_KEYDOWN, SDLK_UP);
    frame();
    EXPECT_EQ(probe().downs, 1);
    frame();
    EXPECT_EQ(probe().ups, 0);
    key(SDL_KEYUP, SDLK_UP);
    frame();
    EXPECT_EQ(probe().ups, 1);
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    frame();
    frame();
    EXPECT_EQ(probe().lastInt, 1) << "escape clicks Back";
}

TEST_F(SdlInputTest, GamepadButtonsAreKeysAndItsStickTilts) {
    // A virtual controller: SDL treats it as a real one from the event queue on. The hidden
    // window never has the focus, and SDL drops a controller's events while no window has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    for (int i = 0; i < 50 && input_->controllerCount() == 0; ++i) frame();
    ASSERT_EQ(input_->controllerCount(), 1);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    frame();
    EXPECT_TRUE(Input::getKeyDown("pad a"));
    EXPECT_TRUE(Input::getKey("pad dpup"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    frame();
    EXPECT_TRUE(Input::getKeyUp("pad a"));
    EXPECT_TRUE(Input::getKey("pad dpup"));

    // A trigger is a key past half way, and stays one until it is mostly let go.
    struct Step {
        Sint16 value;
        bool held;
    } steps[] = {{8000, false}, {20000, true}, {12000, true}, {5000, false}};
    for (const Step& st : steps) {
        // The controller reads the joystick's whole range -32768..32767 as 0..32767.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                   static_cast<Sint16>(2 * st.value - 32768));
        frame();
        EXPECT_EQ(Input::getKey("pad righttrigger"), st.held) << st.value;
    }

    // The sticks are pad axes of kd::Input (the steer axis reads the left one).
    struct Stick {
        SDL_GameControllerAxis axis;
        const char* name;
        Sint16 value;
        float expected;
    } sticks[] = {{SDL_CONTROLLER_AXIS_LEFTX, "pad leftx", 32767, 1},
                  {SDL_CONTROLLER_AXIS_LEFTX, "pad leftx", -32768, -1},
                  {SDL_CONTROLLER_AXIS_RIGHTY, "pad righty", 16384, 0.5f}};
    for (const Stick& st : sticks) {
        SDL_JoystickSetVirtualAxis(pad, st.axis, st.value);
        frame();
        EXPECT_NEAR(Input::padAxis(st.name), st.expected, 1e-3) << st.name << " " << st.value;
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 0);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    frame();
    EXPECT_NEAR(Input::padAxis("pad leftx"), 0, 1e-3);

    if (!input_->hasAccelerometer()) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        frame();
        EXPECT_NEAR(Input::acceleration().x, std::sin(50 * 3.14159265f / 180), 1e-3)
            << "stick right rolls right";
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
        for (int i = 0; i < 100 && Input::acceleration().x != 0; ++i) {
            SDL_Delay(10);
            frame();
        }
        EXPECT_EQ(Input::acceleration().x, 0) << "back to level";
    }

    // Unplugged while a button is held: the button is let go.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    for (int i = 0; i < 50 && input_->controllerCount() != 0; ++i) frame();
    EXPECT_EQ(input_->controllerCount(), 0);
    frame();
    EXPECT_FALSE(Input::getKey("pad dpup"));
}

TEST_F(SdlInputTest, TiltKeysRollWithoutASensorAndEaseBack) {
    if (input_->hasAccelerometer()) GTEST_SKIP() << "this machine has an accelerometer";
    // A script's tilt stays while nobody uses the stand-in.
    Input::setAcceleration({0.5f, 0, -0.8f});
    frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f);
    key(SDL_KEYDOWN, SDLK_k);
    for (int i = 0; i < 100 && Input::acceleration().x < 0.7f; ++i) {
        SDL_Delay(10);
        frame();
    }
    EXPECT_GT(Input::acceleration().x, 0.7f) << "k rolls right";
    EXPECT_NEAR(std::hypot(Input::acceleration().x, Input::acceleration().z), 1, 1e-4);
    key(SDL_KEYUP, SDLK_k);
    for (int i = 0; i < 100 && Input::acceleration().x != 0; ++i) {
        SDL_Delay(10);
        frame();
    }
    EXPECT_EQ(Input::acceleration().x, 0);
    EXPECT_EQ(Input::acceleration().z, -1);
    key(SDL_KEYDOWN, SDLK_j);
    for (int i = 0; i < 5; ++i) {
        SDL_Delay(10);
        frame();
    }
    EXPECT_LT(Input::acceleration().x, 0) << "j rolls left";
    key(SDL_KEYUP, SDLK_j);
}

TEST_F(SdlInputTest, PreferredLocaleNamesTheLanguage) {
    // Where SDL's list and the environment rules disagree, the answer shows which one spoke.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::string keep[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        keep[i] = v ? v : "";
    }
    // SDL on Linux lists LANG first; the environment rules take LC_MESSAGES before it.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    setenv("LANG", "tr_TR.UTF-8", 1);
    EXPECT_EQ(SystemLocale::language(), "Turkish") << "the window asks SDL";
    EXPECT_EQ(SystemLocale::culture(), "tr-TR");

    // An LC_ALL setting outranks what SDL reads, as it does for every other program.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(SystemLocale::language(), "German");
    EXPECT_EQ(SystemLocale::culture(), "de-DE");

    unsetenv("LC_ALL");
    input_.reset();
    EXPECT_EQ(SystemLocale::language(), "German") << "without the window, the environment rules";
    for (int i = 0; i < 4; ++i) {
        if (had[i])
            setenv(names[i], keep[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST(SdlInputAcceleration, SensorReadingsBecomeTheGamesTilt) {
    const float g = 9.80665f;
    struct Case {
        const char* what;
        Vec3 sensor;  // m/s², the device's natural frame, as SDL gives it
        int turns;
        Vec3 want;  // g, the screen's frame
    } cases[] = {
        {"flat and still", {0, 0, g}, 0, {0, 0, -1}},
        {"flat in landscape", {0, 0, g}, 1, {0, 0, -1}},
        {"upright portrait", {0, g, 0}, 0, {0, -1, 0}},
        {"portrait, right side down", {-g, 0, 0}, 0, {1, 0, 0}},
        {"landscape, right of the screen down", {0, g, 0}, 1, {1, 0, 0}},
        {"landscape upright", {g, 0, 0}, 1, {0, -1, 0}},
        {"other landscape, right of the screen down", {0, -g, 0}, 3, {1, 0, 0}},
        {"portrait upside down, right of the screen down", {g, 0, 0}, 2, {1, 0, 0}},
        {"turns wrap", {0, g, 0}, 5, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 a = SdlInput::screenAcceleration(c.sensor, c.turns);
        EXPECT_NEAR(a.x, c.want.x, 1e-5);
        EXPECT_NEAR(a.y, c.want.y, 1e-5);
        EXPECT_NEAR(a.z, c.want.z, 1e-5);
    }
}

}  // namespace
}  // namespace kd
