/*
 * Turns button events into writes on state that other components read, after a set-up that applies
 * the saved settings. Accelerator and handbrake handlers write the input bridge directly, the foot
 * brake goes through a flag that is copied to the bridge each frame, and the steering buttons
 * raise flags that ok_kontrol consumes. Turn signals run as endless routines, and a mode change
 * stops the running one before it starts another. The tables near the end supply the assist and
 * scene handlers, which are registered by name with the rest.
 */
#include "driving/button_ic.h"

#include "driving/GearBox.h"
#include "driving/ok_kontrol.h"
#include "garage/DataEngine.h"
#include "garage/DataHorn.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Tween.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/VehicleInputBridge.h"

// Static, so it outlives the component; start clears it, otherwise a pedal held during a scene
// change would leave the next scene braking.
bool button_ic::frenDurumu = false;

namespace {

using kd::GameObject;
using kd::Ref;

// An unset reference is skipped, so callers can pass optional parts without testing them first.
void show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}
// An unset reference counts as hidden.
bool shown(const Ref<GameObject>& g) {
    return g && g->activeSelf();
}

/// The first object with `tag`, hidden ones too: a panel may start hidden in the data.
GameObject* tagged(const std::string& tag) {
    return kd::Engine::current().scene().findFirst([&](GameObject* g) { return g->tag() == tag; },
                                                   false);
}

// Rest poses of the wipers (local Euler degrees) and the far end of their sweep (local z).
constexpr kd::Vec3 kWiperLeftRest{-32, -10, 0};
constexpr kd::Vec3 kWiperRightRest{-44, -10, 0};
constexpr float kWiperSweep = 80;

}  // namespace

int button_ic::schemeFor(int c) {
    return c >= 0 && c <= 3 ? c : 0;
}

// An index of 7 in a list of 5 gives 0. An empty list gives 0 too, so callers must rule that out
// before indexing.
int button_ic::clipIndex(int wanted, std::size_t size) {
    return wanted >= 0 && static_cast<std::size_t>(wanted) < size ? wanted : 0;
}

// The two anchors swap roles as they are mirrored: a span of 0.7 to 0.9 becomes 0.1 to 0.3, and an
// anchored x of -40 becomes 40. A second call puts everything back, so it must run once per
// set-up. Objects without a RectTransform are left alone.
void button_ic::mirrorHorizontally(GameObject& g) {
    kd::RectTransform* r = g.getComponent<kd::RectTransform>();
    if (!r) return;
    // Kept because the next line overwrites it while the maximum still needs it.
    const float minX = r->anchorMin.x;
    r->anchorMin.x = 1 - r->anchorMax.x;
    r->anchorMax.x = 1 - minX;
    r->pivot.x = 1 - r->pivot.x;
    const kd::Vec2 p = r->anchoredPosition();
    r->setAnchoredPosition({-p.x, p.y});
}

// ---- set-up and frame ---------------------------------------------------------------------------

void button_ic::start() {
    kd::SavedStore& store = kd::savedStore();
    vitesDurumu = false;
    frenDurumu = false;
    pause_degeri = false;
    // The saved indexes are stored unchecked; clipIndex bounds them against the clip list when
    // they are used.
    horn_index = store.getInt("horn", 0);
    engine_index = store.getInt("engine", 0);
    // Must follow the read of engine_index, which picks the clip.
    CarEngine();

    const int scheme = schemeFor(store.getInt("control", 0));
    // A panel's position in this array is its scheme number, so the order must agree with
    // schemeFor. A saved 2 shows ok and hides the other three.
    const Ref<GameObject>* panels[] = {&steer_left, &steer_right, &ok, &tilt};
    for (int i = 0; i < 4; ++i) show(*panels[i], i == scheme);
    // The wheel takes the bottom right corner: the pedals make way for it.
    if (scheme == 1)
        for (const Ref<GameObject>& g : rightHandMirror)
            if (GameObject* o = g.get()) mirrorHorizontally(*o);

    // These lookups replace whatever the data had assigned, and must precede the show calls below
    // that use the results.
    vites_r = tagged("vitesr");
    vites_d = tagged("vitesd");
    gearManuel = tagged("manuelGear");
    // The drive face matches vitesDurumu, which was cleared above.
    show(vites_d, true);
    show(vites_r, false);

    kd::AudioListener::setVolume(store.getFloat("sound", 0.5f));

    kd::Scene& scene = kd::Engine::current().scene();
    kd::VehicleController* vc = scene.findObjectOfType<kd::VehicleController>();
    // The result replaces the assigned reference even when neither search finds a car; the reset
    // and assist handlers then do nothing.
    vehicleController = vc ? vc : scene.findObjectOfType<kd::VehicleController>(true);

    isManuel = store.getInt("manuelGear", 0) != 0;
    // A manual gearbox has no use for the switch, so both faces are hidden again after the default
    // set above.
    if (isManuel) {
        show(vites_d, false);
        show(vites_r, false);
    }
    show(gearManuel, isManuel);
    // The lever component runs only in manual mode, in step with the lever's visibility.
    if (GearBox* box = scene.findObjectOfType<GearBox>(true)) box->setEnabled(isManuel);
}

void button_ic::update() {
    // Rewritten every frame from the flag, so the brake handlers need only change the flag.
    VehicleInputBridge::brake = frenDurumu ? 1 : 0;
}

// ---- pedals and switch --------------------------------------------------------------------------

void button_ic::Gaz() {
    // With the automatic gearbox one pedal drives both ways: it feeds fren when reverse is
    // selected and gaz otherwise.
    if (!isManuel) {
        if (vitesDurumu)
            VehicleInputBridge::fren = 1;
        else
            VehicleInputBridge::gaz = 1;
        return;
    }
    // Gear 3 sets gaz, gear -1 sets fren, and gear 0 sets neither, so the pedal has no effect in
    // neutral.
    if (GearBox::manuelGear >= 1)
        VehicleInputBridge::gaz = 1;
    else if (GearBox::manuelGear < 0)
        VehicleInputBridge::fren = 1;
}

// Clears both channels whatever the gear, because the direction may have changed since the press
// and the one set then would otherwise stay on.
void button_ic::Gaz_Cek() {
    VehicleInputBridge::gaz = 0;
    VehicleInputBridge::fren = 0;
}

// The lights change at once, while the bridge receives the brake at the next update.
void button_ic::Fren() {
    frenDurumu = true;
    show(stop, true);
}

void button_ic::Fren_Cek() {
    frenDurumu = false;
    show(stop, false);
}

// Written straight to the bridge with no flag between, so the value stays until the release
// handler clears it.
void button_ic::El_Fren() {
    VehicleInputBridge::elFreni = 1;
}
void button_ic::El_Fren_Cek() {
    VehicleInputBridge::elFreni = 0;
}

// Only the selection changes here. A pedal already held keeps the channel it set until Gaz runs
// again or the pedal is let go.
void button_ic::Vites_D() {
    vitesDurumu = true;
    show(vites_d, false);
    show(vites_r, true);
}

// Returns to the state that start sets up for the automatic gearbox.
void button_ic::Vites_R() {
    vitesDurumu = false;
    show(vites_d, true);
    show(vites_r, false);
}

// ---- steering buttons ---------------------------------------------------------------------------

void button_ic::Sol() {
    ok_kontrol::sol_deger = true;
}
// Hands over from held to returning: ok_kontrol::step runs the wheel back to the centre and clears
// the second flag itself.
void button_ic::Sol_Cek() {
    ok_kontrol::sol_deger = false;
    ok_kontrol::sol_deger2 = true;
}
void button_ic::Sag() {
    ok_kontrol::sag_deger = true;
}
void button_ic::Sag_Cek() {
    ok_kontrol::sag_deger = false;
    ok_kontrol::sag_deger2 = true;
}

// ---- sounds -------------------------------------------------------------------------------------

void button_ic::CarHorn() {
    kd::AudioSource* s = Horn.get();
    DataHorn* data = dataHorn.get();
    // The empty test has to come before clipIndex, whose fallback of 0 would index past the end of
    // an empty list.
    if (!s || !data || data->horns.empty()) return;
    // The clip is chosen on each press, so a changed horn_index takes effect at the next one.
    s->clip = data->horns[static_cast<std::size_t>(clipIndex(horn_index, data->horns.size()))];
    s->playOneShot(s->clip);
}

// Only selects the clip; nothing here starts playback. An unusable index falls back to the first
// engine.
void button_ic::CarEngine() {
    kd::AudioSource* s = Engine.get();
    DataEngine* data = dataEngine.get();
    if (!s || !data || data->engines.empty()) return;
    s->clip =
        data->engines[static_cast<std::size_t>(clipIndex(engine_index, data->engines.size()))];
}

void button_ic::ResetCar() {
    if (kd::VehicleController* vc = vehicleController.get()) vc->resetCar();
}

// ---- wipers -------------------------------------------------------------------------------------

void button_ic::WiperOn() {
    // Stops any sweep already running and puts both arms at rest, so a repeated press starts them
    // together from z 0 instead of adding to the old motion.
    ResetWiper();
    for (GameObject* w : {wiperL.get(), wiperR.get()})
        if (w)
            kd::Tween::rotateTo(w, kd::Tween::hash("z", kWiperSweep, "isLocal", true, "loopType",
                                                   "pingPong", "easeType", "linear"));
}

// Both rest poses have z 0, so one target serves both arms. They glide back, whereas ResetWiper
// snaps them.
void button_ic::WiperOff() {
    for (GameObject* w : {wiperL.get(), wiperR.get()})
        if (w)
            kd::Tween::rotateTo(w, kd::Tween::hash("z", 0, "isLocal", true, "easeType", "linear"));
}

// Each tween is stopped before the pose is set, since a running one would go on to overwrite it.
void button_ic::ResetWiper() {
    if (GameObject* w = wiperL.get()) {
        kd::Tween::stop(w);
        w->transform().setLocalEulerAngles(kWiperLeftRest);
    }
    if (GameObject* w = wiperR.get()) {
        kd::Tween::stop(w);
        w->transform().setLocalEulerAngles(kWiperRightRest);
    }
}

// ---- signals ------------------------------------------------------------------------------------

void button_ic::SignalRight() {
    toggleSignal(Signal::Right);
}
void button_ic::SignalLeft() {
    toggleSignal(Signal::Left);
}
void button_ic::SignalAll() {
    toggleSignal(Signal::All);
}

// Pressing the active signal turns it off; pressing another switches over. With left on, a press
// of right sets its own flag, stops the left blink, clears the left flag and starts the right one.
void button_ic::toggleSignal(Signal which) {
    // The order must match the Signal enumerators, because the enumerator's value is the index.
    bool* modes[] = {&buttonPressedRight, &buttonPressedLeft, &buttonPressedAll};
    bool& mine = *modes[static_cast<int>(which)];
    mine = !mine;
    // Runs on switching off as well as on switching over, so two blinks never share a lamp and an
    // ended signal leaves everything dark.
    StopCoroutines();
    for (bool* m : modes)
        if (m != &mine) *m = false;
    if (!mine) return;
    // Must come after StopCoroutines, which pauses this same source.
    if (kd::AudioSource* s = signalSource.get()) s->play();
    switch (which) {
        case Signal::Right:
            startRoutine(LightBlink(rightSignal, signalRightImg));
            break;
        case Signal::Left:
            startRoutine(LightBlink(leftSignal, signalLeftImg));
            break;
        case Signal::All:
            startRoutine(LightBlinkAll(rightSignal, leftSignal, signalAllImg));
            break;
    }
}

// Silences the tick and ends the blinks, but leaves the buttonPressed flags to toggleSignal.
void button_ic::StopCoroutines() {
    if (kd::AudioSource* s = signalSource.get()) s->pause();
    stopAllRoutines();  // the blinks are this component's only sequences
    // A blink can be stopped in its lit half, so the lamps and indicators have to be put out
    // explicitly.
    for (const Ref<GameObject>* g : {&rightSignal, &leftSignal, &signalLeftImg, &signalRightImg,
                                     &signalAllImg, &signalAllInterior})
        show(*g, false);
}

// The phase is read back from the objects rather than stored. StopCoroutines has just hidden them,
// so the first step lights them. The references are taken by value because the routine outlives
// the call that starts it.
kd::Routine button_ic::LightBlink(Ref<GameObject> lamp, Ref<GameObject> indicator) {
    for (;;) {
        // A kit without the car's lamp still blinks its dashboard arrow.
        const bool on = lamp ? shown(lamp) : shown(indicator);
        show(lamp, !on);
        show(indicator, !on);
        // One wait is half a cycle: at 0.4 the lamp is lit for 0.4 s and dark for 0.4 s.
        co_await kd::Wait::seconds(signalDelay);
    }
}

// One lamp's state decides for all three objects, which keeps both sides in step even if they
// differed before. Without lampA the indicator decides, even when lampB is set.
kd::Routine button_ic::LightBlinkAll(Ref<GameObject> lampA, Ref<GameObject> lampB,
                                     Ref<GameObject> indicator) {
    for (;;) {
        const bool on = lampA ? shown(lampA) : shown(indicator);
        show(lampA, !on);
        show(lampB, !on);
        show(indicator, !on);
        // The interior lamp stays lit throughout the hazards instead of blinking; StopCoroutines
        // puts it out.
        show(signalAllInterior, true);
        co_await kd::Wait::seconds(signalDelay);
    }
}

// ---- pause --------------------------------------------------------------------------------------

void button_ic::Pause() {
    show(pauseObje, true);
    kd::AudioListener::setPause(true);
    // Scaled waits stop as well, so a running signal holds its current phase until the time scale
    // returns to 1.
    kd::Time::setTimeScale(0);
    show(control, false);
}

void button_ic::pause_function() {
    // Without a pause panel nothing below runs, so time scale and audio keep their values.
    if (!pauseObje) return;
    show(pauseObje, false);
    kd::AudioListener::setPause(false);
    kd::Time::setTimeScale(1);
    // Cleared so that the next TogglePause pauses rather than resumes.
    pause_degeri = false;
    show(control, true);
}

// Changes the time scale alone, leaving audio and panels as they are. The scale is chosen from the
// old state, then the state flips: from false it sets 0 and becomes true.
void button_ic::TogglePause() {
    kd::Time::setTimeScale(pause_degeri ? 1.0f : 0.0f);
    pause_degeri = !pause_degeri;
}

// ---- scenes -------------------------------------------------------------------------------------

void button_ic::LoadScene(const std::string& scene, bool closePause) {
    // Time scale and audio pause are static settings rather than part of the scene, so they are
    // restored before the load is requested.
    if (closePause) pause_function();
    kd::Engine& e = kd::Engine::current();
    e.requestLoad(scene.empty() ? e.scene().name() : scene);
}

namespace {

// Pointers to members let one handler body serve every assist.
struct AssistRow {
    const char* handler;
    bool kd::VehicleController::*flag;
    bool kd::VehicleController::*alsoFlag;  ///< null when the toggle has one flag
    bool on;
};
// Each row writes a fixed value instead of flipping it, so repeating a press changes nothing. The
// ESP rows drive two flags that must move together.
const AssistRow kAssists[] = {
    {"TCSon", &kd::VehicleController::tractionControl, nullptr, true},
    {"TCSoff", &kd::VehicleController::tractionControl, nullptr, false},
    {"ABSon", &kd::VehicleController::brakeAssist, nullptr, true},
    {"ABSoff", &kd::VehicleController::brakeAssist, nullptr, false},
    {"ESPon", &kd::VehicleController::steeringLimit, &kd::VehicleController::steeringAssist, true},
    {"ESPoff", &kd::VehicleController::steeringLimit, &kd::VehicleController::steeringAssist,
     false},
};

struct SceneRow {
    const char* handler;
    const char* scene;  ///< empty: the active scene again
    bool closePause;
};
// Each destination appears twice, once for ordinary buttons and once for those that must end the
// pause first.
const SceneRow kScenes[] = {
    {"Ana_Menu", "menu", false},
    {"Garaj", "level_cp", false},
    {"Restart", "", false},
    {"Ana_Menu_Pause", "menu", true},
    {"Garaj_Pause", "level_cp", true},
    {"Restart_Pause", "", true},
};

}  // namespace

// The strings are the names that data and buttons bind to, so renaming one here breaks existing
// bindings even if the member keeps its name.
KD_COMPONENT(button_ic) {
    t.field("vehicleController", &button_ic::vehicleController);
    t.field("dataHorn", &button_ic::dataHorn);
    t.field("dataEngine", &button_ic::dataEngine);
    t.field("gearManuel", &button_ic::gearManuel);
    t.field("wiperL", &button_ic::wiperL);
    t.field("wiperR", &button_ic::wiperR);
    t.field("signalDelay", &button_ic::signalDelay);
    t.field("signalRightImg", &button_ic::signalRightImg);
    t.field("signalLeftImg", &button_ic::signalLeftImg);
    t.field("signalAllImg", &button_ic::signalAllImg);
    t.field("signalAllInterior", &button_ic::signalAllInterior);
    t.field("signalSource", &button_ic::signalSource);
    t.field("rightSignal", &button_ic::rightSignal);
    t.field("leftSignal", &button_ic::leftSignal);
    t.field("buttonPressedRight", &button_ic::buttonPressedRight);
    t.field("buttonPressedLeft", &button_ic::buttonPressedLeft);
    t.field("buttonPressedAll", &button_ic::buttonPressedAll);
    t.field("Horn", &button_ic::Horn);
    t.field("Engine", &button_ic::Engine);
    t.field("vites_d", &button_ic::vites_d);
    t.field("vites_r", &button_ic::vites_r);
    t.field("stop", &button_ic::stop);
    t.field("pauseObje", &button_ic::pauseObje);
    t.field("steer_left", &button_ic::steer_left);
    t.field("steer_right", &button_ic::steer_right);
    t.field("ok", &button_ic::ok);
    t.field("tilt", &button_ic::tilt);
    t.field("control", &button_ic::control);
    t.field("rightHandMirror", &button_ic::rightHandMirror);
    t.field("vitesDurumu", &button_ic::vitesDurumu);
    // A static member has an ordinary pointer rather than a pointer to member, hence the separate
    // registration call.
    t.staticField("frenDurumu", &button_ic::frenDurumu);
    t.field("horn_index", &button_ic::horn_index);
    t.field("engine_index", &button_ic::engine_index);
    t.field("pause_degeri", &button_ic::pause_degeri);
    t.field("isManuel", &button_ic::isManuel);

    t.handler("Gaz", &button_ic::Gaz);
    t.handler("Gaz_Cek", &button_ic::Gaz_Cek);
    t.handler("Fren", &button_ic::Fren);
    t.handler("Fren_Cek", &button_ic::Fren_Cek);
    t.handler("El_Fren", &button_ic::El_Fren);
    t.handler("El_Fren_Cek", &button_ic::El_Fren_Cek);
    t.handler("Vites_D", &button_ic::Vites_D);
    t.handler("Vites_R", &button_ic::Vites_R);
    t.handler("Sol", &button_ic::Sol);
    t.handler("Sol_Cek", &button_ic::Sol_Cek);
    t.handler("Sag", &button_ic::Sag);
    t.handler("Sag_Cek", &button_ic::Sag_Cek);
    t.handler("CarHorn", &button_ic::CarHorn);
    t.handler("CarEngine", &button_ic::CarEngine);
    t.handler("ResetCar", &button_ic::ResetCar);
    t.handler("WiperOn", &button_ic::WiperOn);
    t.handler("WiperOff", &button_ic::WiperOff);
    t.handler("ResetWiper", &button_ic::ResetWiper);
    t.handler("SignalRight", &button_ic::SignalRight);
    t.handler("SignalLeft", &button_ic::SignalLeft);
    t.handler("SignalAll", &button_ic::SignalAll);
    t.handler("StopCoroutines", &button_ic::StopCoroutines);
    t.handler("Pause", &button_ic::Pause);
    t.handler("pause_function", &button_ic::pause_function);
    t.handler("Continue", &button_ic::Continue);
    t.handler("TogglePause", &button_ic::TogglePause);
    // The row is copied into each handler, and the car is looked up at press time, so registration
    // can happen before any car is known.
    for (const AssistRow& row : kAssists)
        t.handler(row.handler, [row](button_ic& c) {
            kd::VehicleController* vc = c.vehicleController.get();
            if (!vc) return;
            vc->*row.flag = row.on;
            if (row.alsoFlag) vc->*row.alsoFlag = row.on;
        });
    for (const SceneRow& row : kScenes)
        t.handler(row.handler, [row](button_ic& c) { c.LoadScene(row.scene, row.closePause); });
}
