#include "platform/window/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/services/SystemLocale.h"
#include "platform/ui/TextField.h"
#include "platform/input/TiltEmulator.h"
#include "platform/window/GlWindow.h"

namespace kd {
namespace {

constexpr float kStandardGravity = 9.80665f;  // m/s² per g
// Triggers count as pressed past half way and as let go below 30 %, so a trigger resting near
// the threshold does not flicker.
constexpr int kTriggerDown = 16384;
// Both are shares of SDL's axis maximum of 32767: 16384 is 50 %, 9830 is 30 %. Keep this one below
// kTriggerDown; the gap between them is what stops the flicker.
constexpr int kTriggerUp = 9830;

// Null gives an empty string. Only A to Z change, so the bytes of non-ASCII key names in UTF-8
// pass through untouched, whatever the C locale.
std::string lowerAscii(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

/// The engine's name of a key ("left ctrl", "a", "f5", "[3]"); empty for keys without a name.
std::string keyName(SDL_Keycode k) {
    // SDL's codes for letters and digits are their ASCII characters, so the cast alone gives the
    // name.
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>(k));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>(k));
    // Appended rather than "f" + std::to_string(n), which g++ 12 at -O3 warns about wrongly.
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        // The F1 to F12 codes are consecutive: SDLK_F5 - SDLK_F1 + 1 is 5, giving "f5".
        std::string n = "f";
        n += std::to_string(k - SDLK_F1 + 1);
        return n;
    }
    // On the keypad the codes run from 1 to 9 with 0 after them, so 0 needs its own case in the
    // switch below. SDLK_KP_3 is two past SDLK_KP_1, giving "[3]".
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
        std::string n = "[";
        n += static_cast<char>('1' + (k - SDLK_KP_1));
        n += ']';
        return n;
    }
    switch (k) {
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
            return "return";
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_TAB:
            return "tab";
        case SDLK_DELETE:
            return "delete";
        case SDLK_INSERT:
            return "insert";
        case SDLK_HOME:
            return "home";
        case SDLK_END:
            return "end";
        case SDLK_PAGEUP:
            return "page up";
        case SDLK_PAGEDOWN:
            return "page down";
        case SDLK_LCTRL:
            return "left ctrl";
        case SDLK_RCTRL:
            return "right ctrl";
        case SDLK_LSHIFT:
            return "left shift";
        case SDLK_RSHIFT:
            return "right shift";
        case SDLK_LALT:
            return "left alt";
        case SDLK_RALT:
            return "right alt";
        case SDLK_KP_0:
            return "[0]";
        default:
            break;
    }
    // SDL returns an empty string for a key it has no name for, and key() drops such a press.
    return lowerAscii(SDL_GetKeyName(k));
}

/// The device's preferred locale as a tag ("tr-TR", "de"), or empty when SDL cannot tell. On a
/// desktop an LC_ALL setting outranks what SDL reads (LANGUAGE, then LANG), as it does for
/// every other program: then the environment's rules decide.
std::string preferredLocale() {
    // An LC_ALL that is set but empty counts as not set.
    if (const char* all = std::getenv("LC_ALL"); all && *all) return {};
    SDL_Locale* list = SDL_GetPreferredLocales();
    std::string out;
    // The list is in order of preference and ends with an entry whose language is null, so this
    // check also covers an empty list. The country may be missing: "tr" with "TR" gives "tr-TR",
    // "de" alone stays "de".
    if (list && list[0].language) {
        out = list[0].language;
        if (list[0].country && *list[0].country) out += std::string("-") + list[0].country;
    }
    // The caller owns the list. The strings were copied into `out` above, and SDL_free accepts
    // null.
    SDL_free(list);
    return out;
}

// The result is the `quarterTurns` that screenAcceleration expects; the two must agree on which
// landscape is 1 and which is 3.
int quarterTurnsOf(SDL_DisplayOrientation o) {
    switch (o) {
        case SDL_ORIENTATION_LANDSCAPE:
            return 1;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            return 2;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            return 3;
        default:
            return 0;  // portrait, or a display that does not say (desktops)
    }
}

// A steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// only differences between two readings mean something.
double nowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// `held` belongs to one controller, so that a repeated press from it is counted once in
// State::padHeld and unplugging it releases just its own share.
struct Controller {
    SDL_GameController* handle = nullptr;
    std::set<std::string> held;  // its "pad ..." keys that are down
};

}  // namespace

struct SdlInput::State {
    explicit State(GlWindow& w) : window(w) {}

    GlWindow& window;
    std::function<void()> screenshot;
    bool closed = false;
    uint64_t events = 0;  // polled, sensor readings left out
    bool fullscreenToggled = false;
    bool ownsSensors = false, ownsControllers = false;

    // Fingers and the mouse share the small ids the game sees.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;
    // -1 while the left button is up; otherwise an id taken from usedIds.
    int mouseFinger = -1;
    Vec2 mouseLast;  // pixels of the mouse finger's latest event
    // Ids held by fingers or the mouse now. Every path that ends a touch must erase its id here,
    // or takeId never gives it out again.
    std::set<int> usedIds;

    // Names sent to Input::keyDown and not yet to keyUp. The keys the window takes for itself
    // never enter it; updateTilt reads "j" and "k" from it.
    std::set<std::string> keysHeld;
    std::map<SDL_JoystickID, Controller> controllers;
    std::map<std::string, int> padHeld;  // "pad a" -> how many controllers hold it

    SDL_Sensor* accelerometer = nullptr;
    TiltEmulator tilt;
    bool tiltWritten = false;  // the emulator wrote a roll that is not level
    double lastPump = 0;

    // Gives the lowest free id: with 0 and 2 in use it returns 1.
    int takeId() {
        int id = 0;
        while (usedIds.count(id)) ++id;
        usedIds.insert(id);
        return id;
    }

    // Window points to drawable pixels, origin bottom left, at the centre of the pixel.
    Vec2 mousePixels(int x, int y) const {
        // The starting values and the max below keep the division away from zero. With a window of
        // 800 x 600 points and a drawable of 1600 x 1200, both scales are 2, and the point (0, 0)
        // at the top left becomes (1, 1199).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window.sdl(), &ww, &wh);
        float sx = static_cast<float>(window.drawableWidth()) / static_cast<float>(std::max(1, ww));
        float sy =
            static_cast<float>(window.drawableHeight()) / static_cast<float>(std::max(1, wh));
        return {(static_cast<float>(x) + 0.5f) * sx,
                static_cast<float>(window.drawableHeight()) - (static_cast<float>(y) + 0.5f) * sy};
    }
    // SDL gives fingers as fractions of the window from the top left, so only y is turned over:
    // (0.25, 0.25) on 1600 x 1200 becomes (400, 900).
    Vec2 fingerPixels(float x, float y) const {
        return {x * static_cast<float>(window.drawableWidth()),
                (1 - y) * static_cast<float>(window.drawableHeight())};
    }

    void padDown(Controller& c, const std::string& key) {
        if (!c.held.insert(key).second) return;
        if (padHeld[key]++ == 0) Input::keyDown(key);
    }
    void padUp(Controller& c, const std::string& key) {
        if (!c.held.erase(key)) return;
        if (--padHeld[key] == 0) {
            padHeld.erase(key);
            Input::keyUp(key);
        }
    }
    void releaseController(Controller& c) {
        std::set<std::string> held = c.held;
        for (const std::string& k : held) padUp(c, k);
    }
    void releaseEverything() {
        // Every finger (the mouse's too) ends as canceled: widgets and the wheel let go, and
        // no press is clicked by it.
        Input::cancelTouches();
        fingers.clear();
        usedIds.clear();
        mouseFinger = -1;
        for (const std::string& k : keysHeld) Input::keyUp(k);
        keysHeld.clear();
        for (auto& [id, c] : controllers) releaseController(c);
    }

    void openController(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        // The device index is a position in SDL's current list and shifts as devices come and go.
        // The instance id stays with the device, and button, axis and removal events carry it, so
        // it is the map's key.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
        if (controllers.count(id)) return;  // already open (SDL tells of controllers at start)
        SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
        if (!gc) {
            Log::warning(std::string("game controller not opened: ") + SDL_GetError());
            return;
        }
        // The entry is made only after a successful open, so every handle in the map is non-null;
        // updateTilt and the destructor rely on that.
        controllers[id].handle = gc;
        const char* name = SDL_GameControllerName(gc);
        Log::info(std::string("game controller: ") + (name ? name : "unnamed"));
    }
    void closeController(SDL_JoystickID id) {
        auto it = controllers.find(id);
        if (it == controllers.end()) return;
        // Must come before the erase: the entry's `held` set is the record of which counts in
        // padHeld to take back.
        releaseController(it->second);
        SDL_GameControllerClose(it->second.handle);
        controllers.erase(it);
    }

    void key(const SDL_KeyboardEvent& e, bool down) {
        const SDL_Keycode k = e.keysym.sym;
        // A key the game holds is let go by its release, whatever was pressed meanwhile (a
        // return held, then Alt: its release is no Alt+Enter).
        if (!down) {
            // A release whose press the window took, or that releaseEverything has already
            // reported, is not in keysHeld and falls through without reaching Input.
            std::string name = keyName(k);
            if (keysHeld.erase(name)) {
                Input::keyUp(name);
                return;
            }
        }
        // The window's own keys.
        const bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT);
        if (k == SDLK_F11 || k == SDLK_F12 || altEnter) {
            // Ignoring repeats keeps a held F11 from flipping the mode back and forth. The return
            // below also swallows the repeats and the release.
            if (down && !e.repeat) {
                if (k == SDLK_F12) {
                    if (screenshot) screenshot();
                } else {
                    toggleFullscreen();
                }
            }
            return;
        }
        if (e.repeat) return;
        std::string name = keyName(k);
        if (name.empty()) return;
        if (down) {
            if (keysHeld.insert(name).second) Input::keyDown(name);
        } else if (keysHeld.erase(name)) {
            Input::keyUp(name);
        }
    }

    void toggleFullscreen() {
        SDL_Window* w = window.sdl();
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test recognises both kinds of
        // full screen.
        const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
        if (SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::warning(std::string("full screen not switched: ") + SDL_GetError());
        else
            fullscreenToggled = true;
    }

    void event(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                // Never reset: pump still handles the rest of the queue, then returns false on
                // this and later calls.
                closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                key(e.key, e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                // SDL sends these only while text input is on, which updateTextInput controls.
                Input::typeText(e.text.text);
                break;

            case SDL_FINGERDOWN: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made from the mouse
                auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
                auto it = fingers.find(key);
                // A finger SDL reports down twice keeps its id; the press starts again.
                int id = it != fingers.end() ? it->second : (fingers[key] = takeId());
                Input::touchDown(id, fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERMOTION: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                auto it = fingers.find({e.tfinger.touchId, e.tfinger.fingerId});
                if (it != fingers.end())
                    Input::touchMove(it->second, fingerPixels(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                auto it = fingers.find({e.tfinger.touchId, e.tfinger.fingerId});
                if (it == fingers.end()) break;
                Input::touchUp(it->second, fingerPixels(e.tfinger.x, e.tfinger.y));
                usedIds.erase(it->second);
                fingers.erase(it);
                break;
            }

            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                // A second press without a release between them keeps the id, as with fingers.
                if (mouseFinger < 0) mouseFinger = takeId();
                mouseLast = mousePixels(e.button.x, e.button.y);
                Input::touchDown(mouseFinger, mouseLast);
                break;
            case SDL_MOUSEMOTION:
                // Movement without the button down is dropped, so the game sees no hovering.
                if (e.motion.which == SDL_TOUCH_MOUSEID || mouseFinger < 0) break;
                mouseLast = mousePixels(e.motion.x, e.motion.y);
                Input::touchMove(mouseFinger, mouseLast);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (mouseFinger < 0) break;
                mouseLast = mousePixels(e.button.x, e.button.y);
                Input::touchUp(mouseFinger, mouseLast);
                usedIds.erase(mouseFinger);
                mouseFinger = -1;
                break;

            case SDL_CONTROLLERDEVICEADDED:
                // Here `which` is a device index; in the removal event below it is an instance id.
                openController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                closeController(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                auto it = controllers.find(e.cbutton.which);
                const char* name = SDL_GameControllerGetStringForButton(
                    static_cast<SDL_GameControllerButton>(e.cbutton.button));
                // SDL returns null for a button it does not know, so the name is checked before it
                // is joined to "pad ".
                if (it == controllers.end() || !name) break;
                std::string k = std::string("pad ") + name;
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    padDown(it->second, k);
                else
                    padUp(it->second, k);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                auto it = controllers.find(e.caxis.which);
                const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
                // Stick movement is dropped here; updateTilt polls the left stick instead.
                if (it == controllers.end() || (axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT &&
                                                axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT))
                    break;
                std::string k = std::string("pad ") + SDL_GameControllerGetStringForAxis(axis);
                // Rising to 20000 presses, sinking to 12000 changes nothing, sinking to 9000
                // releases.
                if (e.caxis.value > kTriggerDown)
                    padDown(it->second, k);
                else if (e.caxis.value < kTriggerUp)
                    padUp(it->second, k);
                break;
            }
            default:
                break;
        }
    }

    /// The sticks as kd::Input's pad axes: of several controllers, the one pushed furthest.
    void updateSticks() {
        static const std::pair<SDL_GameControllerAxis, const char*> kSticks[] = {
            {SDL_CONTROLLER_AXIS_LEFTX, "pad leftx"},
            {SDL_CONTROLLER_AXIS_LEFTY, "pad lefty"},
            {SDL_CONTROLLER_AXIS_RIGHTX, "pad rightx"},
            {SDL_CONTROLLER_AXIS_RIGHTY, "pad righty"},
        };
        for (const auto& [axis, name] : kSticks) {
            float v = 0;
            for (auto& [id, c] : controllers) {
                float x = static_cast<float>(SDL_GameControllerGetAxis(c.handle, axis)) / 32767.0f;
                if (std::fabs(x) > std::fabs(v)) v = x;
            }
            Input::setPadAxis(name, v);
        }
    }

    void updateTilt() {
        if (accelerometer) {
            float d[3] = {0, 0, 0};
            if (SDL_SensorGetData(accelerometer, d, 3) == 0) {
                int display = SDL_GetWindowDisplayIndex(window.sdl());
                int turns = display >= 0 ? quarterTurnsOf(SDL_GetDisplayOrientation(display)) : 0;
                Input::setAcceleration(screenAcceleration({d[0], d[1], d[2]}, turns));
            }
            return;
        }
        double now = nowSeconds();
        float dt = static_cast<float>(std::clamp(now - lastPump, 0.0, 0.1));
        lastPump = now;
        // updateSticks has just read the controllers: the stick furthest pushed.
        const float stick = Input::padAxis("pad leftx");
        int keys = (keysHeld.count("k") ? 1 : 0) - (keysHeld.count("j") ? 1 : 0);
        tilt.update(dt, stick, keys);
        // Written only while the stand-in is tilted, and once more when it is level again, so a
        // script's `tilt` stays as it set it while nobody touches the stick or the keys.
        if (tilt.roll() != 0 || tiltWritten) {
            Input::setAcceleration(tilt.acceleration());
            tiltWritten = tilt.roll() != 0;
        }
    }

    void updateTextInput() {
        // Phones show their keyboard while text input is on: only while a field is being edited.
        const bool want = TextField::focusedField() != nullptr;
        // Compared with SDL's own state, so start and stop are called only on a change.
        if (want != (SDL_IsTextInputActive() == SDL_TRUE)) {
            if (want)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
    }
};

// A subsystem that fails to start is skipped without an error; the rest works without it.
SdlInput::SdlInput(GlWindow& window) : s_(std::make_unique<State>(window)) {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        s_->ownsSensors = true;
        // Takes the first accelerometer that opens; if one fails to open, the loop tries the next.
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                s_->accelerometer = SDL_SensorOpen(i);
                if (s_->accelerometer) break;
            }
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        s_->ownsControllers = true;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) s_->openController(i);
    }
    // The device's preferred language and number culture, before the environment's.
    SystemLocale::setProvider(preferredLocale);
    // Starts the tilt's clock, so the first pump measures from here and not from the clock's
    // arbitrary zero.
    s_->lastPump = nowSeconds();
    Input::setScreenSize(window.drawableWidth(), window.drawableHeight());
}

// Devices are closed before their subsystems quit, because quitting first would leave the handles
// dangling.
SdlInput::~SdlInput() {
    SystemLocale::setProvider({});
    for (auto& [id, c] : s_->controllers) SDL_GameControllerClose(c.handle);
    s_->controllers.clear();
    if (s_->accelerometer) SDL_SensorClose(s_->accelerometer);
    if (s_->ownsControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (s_->ownsSensors) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

bool SdlInput::pump() {
    State& s = *s_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The player's doing and the window's: keys, text, mouse, touches, controller buttons,
        // window events. Not sensor readings, stick noise or SDL's own end-of-poll marker.
        const bool player = e.type >= SDL_WINDOWEVENT && e.type < SDL_CLIPBOARDUPDATE &&
                            e.type != SDL_JOYAXISMOTION && e.type != SDL_CONTROLLERAXISMOTION &&
                            e.type != SDL_CONTROLLERSENSORUPDATE;
        if (player || e.type == SDL_QUIT || e.type == SDL_DROPFILE) ++s.events;
        s.event(e);
    }
    Input::setScreenSize(s.window.drawableWidth(), s.window.drawableHeight());
    s.updateSticks();
    s.updateTilt();
    s.updateTextInput();
    return !s.closed;
}

// Replaces the earlier handler; an empty one makes F12 do nothing, though the key still does not
// reach the game. It is called from inside pump.
void SdlInput::setScreenshotKeyHandler(std::function<void()> handler) {
    s_->screenshot = std::move(handler);
}

uint64_t SdlInput::eventCount() const {
    return s_->events;
}

bool SdlInput::fullscreenToggleRequested() {
    // Reading clears the flag, so several switches between two calls are reported as one.
    return std::exchange(s_->fullscreenToggled, false);
}

bool SdlInput::hasAccelerometer() const {
    return s_->accelerometer != nullptr;
}

int SdlInput::controllerCount() const {
    return static_cast<int>(s_->controllers.size());
}

Vec3 SdlInput::screenAcceleration(Vec3 m, int quarterTurns) {
    // SDL reports the push that holds the device up; the game reads the pull of gravity.
    const Vec3 d{-m.x / kStandardGravity, -m.y / kStandardGravity, -m.z / kStandardGravity};
    // % keeps the sign in C++, so 4 is added before the second one: -1 becomes 3, and 5 becomes 1.
    switch (((quarterTurns % 4) + 4) % 4) {
        case 1:
            // With the right side up the sensor reads x = 9.80665, so d is (-1, 0, 0) and the
            // result (0, -1, 0): gravity pulls down the screen as shown.
            return {-d.y, d.x, d.z};  // the device's top edge points left
        case 2:
            return {-d.x, -d.y, d.z};
        case 3:
            return {d.y, -d.x, d.z};  // the device's top edge points right
        default:
            return d;
    }
}

}  // namespace kd
