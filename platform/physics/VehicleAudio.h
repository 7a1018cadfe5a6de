#pragma once
// The car's sound: an engine note modelled from the driven wheels, tyre skid, wind and impacts.
// Each looping sound drives the pitch and volume of one AudioSource of the car; an impact is a
// one-shot on its source, so crashes in quick succession overlap instead of cutting each other.
//
// Sections: settings (tuning with units) - per-frame inputs and outputs - the component.
//
// The engine model, every frame:
//   wheel revs   <- driven wheels' mean spin in rpm, moved by at most wheelRevsRateLimit per s
//   gear         <- the automatic gear simulation picks the gear whose revs lie in the shift band
//   target revs  =  |wheel revs x wheelsToEngineRatio x gear factor| + idle revs, 10 .. max revs
//   damping rate <- gearUpRevRate after an up-shift, gearDownRevRate after a down-shift
//   engine revs  -> blend towards the target by damping x dt; throttle revs likewise towards
//                   throttle x throttleRevBoost
//   pitch        =  idle pitch .. max pitch by where engine + throttle revs sit in idle .. max revs
//   volume       -> idle volume .. max volume by the same ratio, plus |throttle| x boost,
//                   approached at volumeRateUp / volumeRateDown per second
//
// The manual model (`isManuel`) replaces the first three lines: a manual gearbox writes `gear`
// (-1 reverse, 0 neutral, 1 .. 5) and settings.wheelsToEngineRatio (its gear x final drive), and
//   wheel revs   <- in gear: the driven wheels' rpm, rate-limited as above; in neutral: blended
//                   towards neutralRevs while the throttle is pressed, towards 0 otherwise
//   target revs  =  |wheel revs x wheelsToEngineRatio| + idle revs, 10 .. max revs

#include <span>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {

class AudioSource;
class VehicleController;
template <class R>
struct RecordBuilder;

/// Tuning of the car's sound, set in the scene.
struct VehicleAudioSettings {
    // ---- engine ----
    float idleRevs = 800;             ///< rpm with the car at rest
    float idlePitch = 0.6f;           ///< engine pitch at idle revs
    float idleVolume = 0.35f;         ///< engine volume at idle revs, 0..1
    float maxRevs = 6500;             ///< rpm, the limiter
    float maxPitch = 1.9f;            ///< engine pitch at max revs
    float maxVolume = 0.6f;           ///< engine volume at max revs, 0..1 (exhaust kits raise it)
    float throttleRevBoost = 600;     ///< rpm added at full throttle, wheels or not
    float throttleVolumeBoost = 0.15f;  ///< volume added at full throttle
    float wheelsToEngineRatio = 12.9f;  ///< engine rpm per wheel rpm in first gear (gear x final drive)
    int gears = 5;                    ///< forward gears of the automatic simulation, 1 ..
    float gearDownRevs = 2500;        ///< rpm below which the automatic shifts down
    float gearUpRevs = 5200;          ///< rpm above which the automatic shifts up
    float gearUpRevRate = 2.5f;       ///< 1/s, rev damping after an up-shift (revs glide down)
    float gearDownRevRate = 6;        ///< 1/s, rev damping after a down-shift
    float volumeRateUp = 2;           ///< volume units per s while the engine gets louder
    float volumeRateDown = 1;         ///< volume units per s while it gets quieter
    float wheelRevsRateLimit = 8000;  ///< rpm per s the wheel revs may change (spikes filtered)
    float neutralRevs = 500;          ///< wheel-side rpm the manual model revs to in neutral

    // ---- tyres ----
    float skidMinSlip = 2;            ///< m/s of combined slip where a wheel starts to squeal
    float skidMaxSlip = 7;            ///< m/s of combined slip where it squeals fully
    float skidRatioRate = 12;         ///< 1/s, smoothing of the skid ratio
    float skidMaxVolume = 0.8f;       ///< skid volume at a skid ratio of 1
    float skidMinPitch = 0.9f;        ///< skid pitch at the start of a skid
    float skidMaxPitch = 1.1f;        ///< skid pitch at a skid ratio of 1

    // ---- wind ----
    float windMinSpeed = 5;           ///< m/s where wind becomes audible
    float windMaxSpeed = 50;          ///< m/s of full wind
    float windMaxVolume = 0.5f;
    float windMinPitch = 0.8f;
    float windMaxPitch = 1.5f;

    // ---- impacts ----
    float impactMinSpeed = 1.5f;      ///< m/s of relative speed below which a contact is silent
    float impactMaxSpeed = 20;        ///< m/s of relative speed for the loudest impact
    float impactMinVolume = 0.2f;
    float impactMaxVolume = 1;
    float impactMinPitch = 1.1f;      ///< pitch of a light knock ...
    float impactMaxPitch = 0.8f;      ///< ... falling to this for the hardest crash

    static void reflect(RecordBuilder<VehicleAudioSettings>& r);
};

/// One wheel as the tyre sound sees it.
struct VehicleAudioWheel {
    bool grounded = false;
    bool offRoad = false;   ///< on a surface that makes no squeal (grass, dirt); no surface: false
    float slip = 0;         ///< m/s, combined slip of the tyre
};

/// What the car reports to the sound model for one frame.
struct VehicleAudioInput {
    float dt = 0;                ///< s of this frame
    int drivenWheels = 0;        ///< 0: no driven wheel, the engine falls silent
    float drivenWheelSpin = 0;   ///< rad/s, mean angular velocity of the driven wheels
    float throttle = 0;          ///< -1 .. 1, the car's throttle input
    float speed = 0;             ///< m/s, the car's speed through the air
    std::span<const VehicleAudioWheel> wheels;
};

/// Pitch and volume of one sound.
struct SoundLevel {
    float pitch = 1;
    float volume = 0;  ///< 0..1
};

class VehicleAudio : public Component {
public:
    // ---- set in the scene ----
    Ref<VehicleController> vehicle;   ///< the car; found on the same object when empty
    Ref<AudioSource> engineSound;     ///< looping "engine_loop"
    Ref<AudioSource> skidSound;       ///< looping "skid"
    Ref<AudioSource> windSound;       ///< looping "wind"
    Ref<AudioSource> impactSound;     ///< one-shot "impact"
    VehicleAudioSettings settings;

    // ---- model state (read by gauges, written by a manual gearbox) ----
    float wheelRevs = 0;      ///< rpm of the driven wheels, rate-limited
    float engineRevs = 0;     ///< rpm
    float throttleRevs = 0;   ///< rpm added by the throttle
    float revDampingRate = 0; ///< 1/s, how fast engine revs follow their target
    int gear = 1;             ///< gear of the simulation, 1 .. settings.gears; in the manual
                              ///< model the gearbox's: -1 reverse, 0 neutral, 1 ..
    int lastGear = 1;         ///< the gear of the previous frame
    float lastThrottle = 0;   ///< the throttle input of the previous frame
    float skidRatio = 0;      ///< smoothed sum of the wheels' skid, 0 .. wheel count
    bool engineRunning = false;  ///< false while the car has no driven wheel
    bool isManuel = false;       ///< the manual model: `gear` and the ratio are set from outside
    int gearChanges = 0;         ///< gear changes the engine model has seen (a read-out for
                                 ///< gauges and gestures that want to notice each one)
    int impacts = 0;             ///< contacts loud enough to be heard, since the car was made

    SoundLevel engine, skid, wind;  ///< this frame's result of the model

    /// Engine revs of the automatic simulation in `g` for wheel revs `wheelRpm`, before the
    /// idle revs are added and the range is clamped.
    float gearRevs(float wheelRpm, int g) const;

    /// Runs the sound model for one frame without touching the scene: the engine, the tyres
    /// and the wind, then remembers the gear and the throttle.
    void step(const VehicleAudioInput& in);
    /// The engine part of `step`: the manual model when `isManuel`, else the automatic one.
    void stepEngine(const VehicleAudioInput& in);
    /// Engine revs above idle by each model, moving the wheel revs (and the automatic gear).
    float automaticGearRevs(const VehicleAudioInput& in);
    /// The manual model: revs from the gear and the ratio a gearbox set.
    float manualGearRevs(const VehicleAudioInput& in);
    /// The shared last part of both engine models: gear-change damping, rev blending, and the
    /// engine's pitch and volume. `targetRevs` is already in 10 .. max revs.
    void blendRevs(float targetRevs, const VehicleAudioInput& in);
    void stepTyres(const VehicleAudioInput& in);
    void stepWind(const VehicleAudioInput& in);
    /// The impact sound for a contact at `relativeSpeed` m/s, or a volume of 0 for one too soft.
    SoundLevel impactLevel(float relativeSpeed) const;

    void onCreate() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override;

private:
    bool foundVehicle_ = false;
};

}  // namespace kd
