/*
 * Turns the engine model's state into what the player sees and hears around the car. start() binds
 * the references, applies the saved exhaust loudness and records the gear count and wiper angle as
 * baselines. lateUpdate() then compares against those baselines each frame, moves the needles,
 * raises DriverAnimation::shiftRequested and feeds the skid ratio to driftStep(). The drift count
 * is static, so every instance shares it, and both a low skid ratio and a collision end in
 * clearDrift().
 */
#include "vehicle/CarSound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "garage/Menu.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/VehicleAudio.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Text.h"
#include "vehicle/DriverAnimation.h"

int CarSound::tempDrift = 0;

namespace {

// Loudness the exhaust sounds 1 .. 20 add to the engine's maximum volume; 21 .. 40 repeat them.
constexpr float kExhaust[20] = {0.15f, 0.20f, 0.25f, 0.30f, 0.35f, 0.40f, 0.45f,
                                0.50f, 0.55f, 0.60f, 0.65f, 0.70f, 0.75f, 0.80f,
                                0.85f, 0.70f, 0.80f, 0.60f, 0.80f, 0.85f};
// ... and the sounds 41 .. 47.
constexpr float kExhaustLate[7] = {0.80f, 0.70f, 0.60f, 0.80f, 0.80f, 0.70f, 0.80f};

constexpr float kDegreesPerRadian = 57.2958f;
constexpr float kHighPassCutoff = 400;  ///< Hz, the sporty exhaust's filter
constexpr float kHighPassResonance = 10;
constexpr float kWiperStill = 0.01f;  ///< degrees a frame below which the arm is at rest

}  // namespace

// Exhaust sounds count from 1, so the index is shifted down by one before wrapping: sounds 3 and
// 23 both reach index 2 and give 0.25, while 41 gives the first late entry, 0.80. Zero, negative
// numbers and anything above 47 add nothing.
float CarSound::exhaustOffset(int s) {
    if (s >= 1 && s <= 40) return kExhaust[(s - 1) % 20];
    if (s >= 41 && s <= 47) return kExhaustLate[s - 41];
    return 0;
}

// The divisor sets the gauge's scale: 5729.58 revs turn the needle by 100 degrees.
float CarSound::revNeedle(float revs) {
    return revs / kDegreesPerRadian;
}

// The absolute value makes reversing move the needle the same way as driving forwards: 10 m/s or
// -10 m/s gives 36 degrees with the manual model and 40 with the automatic.
float CarSound::speedNeedle(float forwardSpeed, bool manual) {
    return std::fabs(forwardSpeed * (manual ? 3.6f : 4.0f));
}

void CarSound::start() {
    kd::SavedStore& s = kd::savedStore();
    isManuel = s.getInt("manuelGear", 0) == 1;
    if (!audio) audio = gameObject().getComponent<kd::VehicleAudio>();
    if (!vehicle) vehicle = gameObject().getComponent<kd::VehicleController>();
    if (kd::VehicleAudio* a = audio.get()) {
        // Only ever switched on here; for any other saved value the engine model keeps its own
        // setting.
        if (isManuel) a->isManuel = true;
        // Added on top of the maximum already set, so this must run once per VehicleAudio; a
        // second run would add the offset again.
        a->settings.maxVolume += exhaustOffset(s.getInt("egzozSound", 0));
        // Taking the current count as seen keeps gear changes made before this point from
        // triggering a gesture.
        seenGearChanges_ = a->gearChanges;
    }
    // The parts outside the car's template are found by their agreed names.
    if (!DriftText)
        if (kd::Scene* scene = gameObject().scene())
            if (kd::GameObject* o = scene->findPath("Controls/DriftText"))
                DriftText = o->getComponent<kd::Text>();
    if (!ibre_gaz) ibre_gaz = gameObject().transform().find("Interior/Dash/RevGauge/ibre_gaz");
    if (!ibre_hiz) ibre_hiz = gameObject().transform().find("Interior/Dash/SpeedGauge/ibre_hiz");
    if (kd::Text* t = DriftText.get(); t && !t->gameObject().activeSelf())
        t->fontSize = kFontHidden;
    // Without this starting angle the first frame would measure the arm's resting angle as
    // movement and could play a swish.
    if (kd::GameObject* w = wiper.get()) wiperZ_ = w->transform().localEulerAngles().z;
}

void CarSound::listenToWiper() {
    kd::GameObject* w = wiper.get();
    if (!w) return;
    const float z = w->transform().localEulerAngles().z;
    // The remainder folds the difference into -180 to 180, so a step across the wrap stays small:
    // from 359 to 2 degrees is +3, not -357.
    const float moved = std::remainder(z - wiperZ_, 360.0f);
    wiperZ_ = z;
    const int way = moved > kWiperStill ? 1 : moved < -kWiperStill ? -1 : 0;
    if (way != 0 && way != wiperWay_)
        if (kd::AudioSource* s = wiperSound.get()) s->playOneShot("wiper");
    // Stored even when the arm is at rest, so a wiper that pauses and then moves on in the same
    // direction sounds again.
    wiperWay_ = way;
}

void CarSound::lateUpdate() {
    kd::VehicleAudio* a = audio.get();
    if (!a) return;
    // Needles.
    if (kd::GameObject* g = ibre_gaz.get())
        g->transform().setLocalEulerAngles({ibreX, 180, revNeedle(a->engineRevs)});
    if (kd::GameObject* h = ibre_hiz.get()) {
        const float v = vehicle ? vehicle->forwardSpeed : 0.0f;
        h->transform().setLocalEulerAngles({ibreX, 180, speedNeedle(v, isManuel)});
    }
    // The shift gesture, once for each gear change.
    if (a->gearChanges != seenGearChanges_) {
        // Comparing counts and then catching up means several changes within one frame still ask
        // for a single gesture.
        seenGearChanges_ = a->gearChanges;
        DriverAnimation::shiftRequested = true;
    }
    listenToWiper();
    // Drift counter and its read-out.
    if (Menu::mountain || Menu::mapdrift) driftStep(a->skidRatio);
    // Runs after driftStep(), so the frame that shows the read-out already grows it from 14 to 15,
    // and it reaches 30 on the 16th shown frame.
    if (kd::Text* t = DriftText.get()) {
        if (t->gameObject().activeSelf())
            t->fontSize = std::min(t->fontSize + 1, kFontMax);
        else
            t->fontSize = kFontHidden;
    }
}

// A ratio of exactly 0.7 still counts as sliding. One frame below it drops the whole count, so the
// points measure an unbroken slide.
void CarSound::driftStep(float skidRatio) {
    if (skidRatio < kDriftShowsAt) {
        clearDrift();
        return;
    }
    ++tempDrift;
    if (tempDrift >= kPointsShownFrom) {
        if (kd::Text* t = DriftText.get()) t->text = "POINT: " + std::to_string(tempDrift);
        showDrift(true);
    }
}

void CarSound::clearDrift() {
    tempDrift = 0;
    showDrift(false);
    // Resetting the size here lets the next read-out grow from the small font again.
    if (kd::Text* t = DriftText.get()) t->fontSize = kFontHidden;
}

void CarSound::showDrift(bool on) {
    if (kd::Text* t = DriftText.get()) t->gameObject().setActive(on);
}

void CarSound::onCollisionEnter(const kd::Collision& c) {
    if (c.other && c.other->tag() == "engel") clearDrift();
}

// Filters the engine's own source and leaves the volume offset from start() alone; without a bound
// engine sound the button does nothing.
void CarSound::AbarthExhaustOn() {
    if (kd::VehicleAudio* a = audio.get())
        if (kd::AudioSource* s = a->engineSound.get())
            s->enableHighPass(kHighPassCutoff, kHighPassResonance);
}

void CarSound::AbarthExhaustOff() {
    if (kd::VehicleAudio* a = audio.get())
        if (kd::AudioSource* s = a->engineSound.get()) s->disableHighPass();
}

KD_COMPONENT(CarSound) {
    t.staticField("tempDrift", &CarSound::tempDrift);
    t.field("DriftText", &CarSound::DriftText);
    t.field("ibre_gaz", &CarSound::ibre_gaz);
    t.field("ibre_hiz", &CarSound::ibre_hiz);
    t.field("ibreX", &CarSound::ibreX);
    t.field("audio", &CarSound::audio);
    t.field("vehicle", &CarSound::vehicle);
    t.field("isManuel", &CarSound::isManuel);
    t.field("wiper", &CarSound::wiper);
    t.field("wiperSound", &CarSound::wiperSound);
    t.handler("AbarthExhaustOn", &CarSound::AbarthExhaustOn);
    t.handler("AbarthExhaustOff", &CarSound::AbarthExhaustOff);
}
