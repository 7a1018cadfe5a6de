/*
 * Turns a car's motion into volume and pitch for its engine, skid, wind and impact sounds. Each
 * update() packs wheels, throttle and speed into a VehicleAudioInput, step() advances the sound
 * model with it, and drive() hands the resulting levels to the audio sources. The engine path
 * takes wheel spin through a rate limit, a simulated gearbox and a damped rev blend. Impacts stay
 * outside step(): the collision callback plays them as one-shots.
 */
#include "platform/physics/VehicleAudio.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/core/Math.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WheelCollider.h"

namespace kd {

namespace {

// rad/s to rpm.
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * kPi);

// Lands exactly on `to` once it is within reach, so it never overshoots: from 10 to 50 with
// maxDelta 15 gives 25, and from 40 gives 50.
float moveTowards(float from, float to, float maxDelta) {
    if (std::fabs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}

// Where v lies between lo and hi, 0..1; a degenerate range is a step at lo.
float ratioBetween(float v, float lo, float hi) {
    if (hi <= lo) return v >= lo ? 1.0f : 0.0f;
    return math::clamp01((v - lo) / (hi - lo));
}

}  // namespace

// The sign of the wheel speed is dropped, so rolling backwards revs the engine too. With a band of
// 4000 to 6000 the middle is 5000 and step is 1.2: wheels that read 6000 in gear 1 read 5000 in
// gear 2 and about 4167 in gear 3.
float VehicleAudio::gearRevs(float wheelRpm, int g) const {
    // Each gear is shorter than the next by the ratio that makes an up-shift at gearUpRevs land
    // in the middle of the shift band, so the automatic neither hunts nor over-revs.
    const float mid = 0.5f * (settings.gearUpRevs + settings.gearDownRevs);
    // Scene data may leave the band empty or upside down: then every gear reads the same.
    const float step = mid > 0 && settings.gearUpRevs > 0 ? settings.gearUpRevs / mid : 1.0f;
    return std::fabs(wheelRpm * settings.wheelsToEngineRatio) / std::pow(step, float(g - 1));
}

void VehicleAudio::step(const VehicleAudioInput& in) {
    stepEngine(in);
    stepTyres(in);
    stepWind(in);
    // Has to follow stepEngine(), where blendRevs() detects a shift by comparing gear with
    // lastGear. Copied any earlier, a shift made in this step would go unnoticed.
    lastGear = gear;
    lastThrottle = in.throttle;
}

void VehicleAudio::stepEngine(const VehicleAudioInput& in) {
    // A car without driven wheels is silenced at once, with no fade. Revs, gear and pitch keep
    // their last values.
    if (in.drivenWheels <= 0) {
        engineRunning = false;
        engine.volume = 0;
        return;
    }
    engineRunning = true;
    // Idle revs are added on top of the gear's revs, so a standing car aims at idle instead of
    // zero.
    float target = (isManuel ? manualGearRevs(in) : automaticGearRevs(in)) + settings.idleRevs;
    // The inner max keeps the upper bound from falling below the lower one, which a clamp needs:
    // maxRevs = 0 gives the range 10 to 10.
    target = math::clamp(target, 10.0f, std::max(10.0f, settings.maxRevs));
    blendRevs(target, in);
}

float VehicleAudio::automaticGearRevs(const VehicleAudioInput& in) {
    const float wheelTarget = in.drivenWheelSpin * kRadPerSecToRpm;
    wheelRevs = moveTowards(wheelRevs, wheelTarget, settings.wheelRevsRateLimit * in.dt);

    // Automatic gear simulation: shift up while the revs of this gear pass the band's top, down
    // while they fall below its bottom (at most one gear a frame each way, as a gearbox would).
    const int gears = std::max(1, settings.gears);
    // The gear may come in as 0 or beyond the last one, from scene data or from manual use, and
    // gearRevs() counts from 1.
    gear = std::clamp(gear, 1, gears);
    // With a band of 4000 to 6000, 6100 revs in gear 1 shift up and read about 5083 in gear 2.
    // That lies inside the band, so the next frame does not shift straight back.
    if (gear < gears && gearRevs(wheelRevs, gear) > settings.gearUpRevs)
        ++gear;
    else if (gear > 1 && gearRevs(wheelRevs, gear) < settings.gearDownRevs)
        --gear;
    return gearRevs(wheelRevs, gear);
}

// Leaves the gear as it is set. The gear number only tells neutral (0) from engaged here: gears 1
// and 3 give the same revs at the same wheel spin.
float VehicleAudio::manualGearRevs(const VehicleAudioInput& in) {
    if (gear != 0) {
        const float wheelTarget = in.drivenWheelSpin * kRadPerSecToRpm;
        wheelRevs = moveTowards(wheelRevs, wheelTarget, settings.wheelRevsRateLimit * in.dt);
    } else {
        // Declutched: the engine spins free, revving up under throttle and dropping back without.
        const float free = in.throttle > 0 ? settings.neutralRevs : 0.0f;
        // Closes a share dt of the gap each frame: from 0 towards 3000 at dt = 0.02 gives 60.
        // wheelRevs holds the free spin meanwhile, so engaging a gear moves on from there at the
        // limited rate, and neutralRevs is also scaled by wheelsToEngineRatio below.
        wheelRevs = math::lerp(wheelRevs, free, math::clamp01(in.dt));
    }
    return std::fabs(wheelRevs * settings.wheelsToEngineRatio);
}

void VehicleAudio::blendRevs(float targetRevs, const VehicleAudioInput& in) {
    if (gear != lastGear) ++gearChanges;
    // The rate picked at a shift stays in force until the next shift, not just for this frame.
    if (gear != lastGear)
        revDampingRate = gear > lastGear ? settings.gearUpRevRate : settings.gearDownRevRate;
    // Clamping to 1 makes a long frame land on the target instead of passing it. A rate of 5 at dt
    // = 0.02 gives 0.1, which takes 1000 revs aimed at 3000 to 1200.
    const float t = math::clamp01(revDampingRate * in.dt);
    engineRevs = math::lerp(engineRevs, targetRevs, t);
    throttleRevs = math::lerp(throttleRevs, in.throttle * settings.throttleRevBoost, t);

    // The throttle's share is added only for this ratio and never fed back into engineRevs. It is
    // signed, so negative throttle lowers the pitch, while the volume below uses its absolute
    // value.
    const float ratio = ratioBetween(engineRevs + throttleRevs, settings.idleRevs, settings.maxRevs);
    engine.pitch = math::lerp(settings.idlePitch, settings.maxPitch, ratio);
    const float target = math::clamp01(math::lerp(settings.idleVolume, settings.maxVolume, ratio) +
                                       std::fabs(in.throttle) * settings.throttleVolumeBoost);
    // Separate rates let the volume rise and fall at different speeds, in volume units per second.
    const float rate = target > engine.volume ? settings.volumeRateUp : settings.volumeRateDown;
    engine.volume = math::clamp01(moveTowards(engine.volume, target, rate * in.dt));
}

void VehicleAudio::stepTyres(const VehicleAudioInput& in) {
    float sum = 0;
    // Wheels are summed, not averaged, so one fully sliding tyre is enough for full volume.
    // Airborne and off-road wheels add nothing, which lets the skid fade out.
    for (const VehicleAudioWheel& w : in.wheels)
        if (w.grounded && !w.offRoad) sum += ratioBetween(w.slip, settings.skidMinSlip, settings.skidMaxSlip);
    skidRatio = math::lerp(skidRatio, sum, math::clamp01(settings.skidRatioRate * in.dt));
    // Only this copy is clamped; skidRatio itself may reach 4 with four sliding wheels. It then
    // takes longer to fade: at a tenth of the gap per frame it needs 14 frames to drop below 1.
    const float r = math::clamp01(skidRatio);
    skid.volume = math::clamp01(r * settings.skidMaxVolume);
    skid.pitch = math::lerp(settings.skidMinPitch, settings.skidMaxPitch, r);
}

// Follows speed directly with no smoothing, and reversing counts the same as driving forwards.
void VehicleAudio::stepWind(const VehicleAudioInput& in) {
    const float r = ratioBetween(std::fabs(in.speed), settings.windMinSpeed, settings.windMaxSpeed);
    wind.volume = math::clamp01(r * settings.windMaxVolume);
    wind.pitch = math::lerp(settings.windMinPitch, settings.windMaxPitch, r);
}

SoundLevel VehicleAudio::impactLevel(float relativeSpeed) const {
    const float v = std::fabs(relativeSpeed);
    // Volume 0 tells onCollisionEnter() to play nothing. A hit at exactly impactMinSpeed passes
    // and gets impactMinVolume.
    if (v < settings.impactMinSpeed) return {settings.impactMinPitch, 0};
    const float r = ratioBetween(v, settings.impactMinSpeed, settings.impactMaxSpeed);
    return {math::lerp(settings.impactMinPitch, settings.impactMaxPitch, r),
            math::clamp01(math::lerp(settings.impactMinVolume, settings.impactMaxVolume, r))};
}

// revDampingRate must be seeded too: blendRevs() sets it only on a gear change, yet uses it from
// the first frame.
void VehicleAudio::onCreate() {
    // The first frame starts from a settled idle rather than from zero revs.
    revDampingRate = settings.gearDownRevRate;
    engineRevs = settings.idleRevs;
    engine.pitch = settings.idlePitch;
    engine.volume = settings.idleVolume;
}

namespace {

// A null source is skipped, so each sound is optional. The level is set before play() so that a
// sound starts with its current pitch and volume, and the isPlaying() checks keep a running sound
// from being restarted every frame.
void drive(AudioSource* source, const SoundLevel& level, bool audible) {
    if (!source) return;
    source->setPitch(level.pitch);
    source->setVolume(level.volume);
    if (audible && !source->isPlaying())
        source->play();
    else if (!audible && source->isPlaying())
        source->stop();
}

}  // namespace

void VehicleAudio::update() {
    if (!vehicle && !foundVehicle_) {
        foundVehicle_ = true;  // look on our own object once; a scene may leave the field empty
        vehicle = gameObject().getComponent<VehicleController>();
    }
    if (!vehicle) return;
    const VehicleController& car = *vehicle;

    std::array<VehicleAudioWheel, 16> wheels;  // more than any car has
    std::size_t count = 0;
    // Null wheels are skipped and the rest packed together, so an index in this array need not
    // match the car's wheel index. Wheels beyond the array's size are ignored.
    for (int i = 0; i < car.wheelCount() && count < wheels.size(); ++i)
        if (const WheelCollider* w = car.wheel(i)) wheels[count++] = {w->grounded, w->offRoad, w->combinedSlip};

    VehicleAudioInput in;
    in.dt = Time::deltaTime();
    in.drivenWheels = car.drivenWheelCount();
    in.drivenWheelSpin = car.drivenWheelSpin();
    in.throttle = car.throttleInput;
    in.speed = car.speed;
    // The span points into the local array above, so the input must not be kept after step()
    // returns.
    in.wheels = std::span<const VehicleAudioWheel>(wheels.data(), count);
    step(in);

    // Only the engine source is stopped, when no wheel is driven. Skid and wind keep playing at
    // volume 0 and are heard or not through their level alone.
    drive(engineSound.get(), engine, engineRunning);
    drive(skidSound.get(), skid, true);
    drive(windSound.get(), wind, true);
}

void VehicleAudio::onCollisionEnter(const Collision& c) {
    AudioSource* source = impactSound.get();
    if (!source) return;
    // Uses the full length of the relative velocity, so a glancing scrape counts as much as a
    // head-on hit at the same speed.
    const SoundLevel level = impactLevel(c.relativeVelocity.length());
    if (level.volume <= 0) return;
    source->setPitch(level.pitch);
    source->playOneShot(source->clip, level.volume);
    ++impacts;
}

// No ranges are enforced here, so the model itself has to cope with an empty shift band, fewer
// than one gear or a tiny maxRevs.
void VehicleAudioSettings::reflect(RecordBuilder<VehicleAudioSettings>& r) {
    r.field("idleRevs", &VehicleAudioSettings::idleRevs);
    r.field("idlePitch", &VehicleAudioSettings::idlePitch);
    r.field("idleVolume", &VehicleAudioSettings::idleVolume);
    r.field("maxRevs", &VehicleAudioSettings::maxRevs);
    r.field("maxPitch", &VehicleAudioSettings::maxPitch);
    r.field("maxVolume", &VehicleAudioSettings::maxVolume);
    r.field("throttleRevBoost", &VehicleAudioSettings::throttleRevBoost);
    r.field("throttleVolumeBoost", &VehicleAudioSettings::throttleVolumeBoost);
    r.field("wheelsToEngineRatio", &VehicleAudioSettings::wheelsToEngineRatio);
    r.field("gears", &VehicleAudioSettings::gears);
    r.field("gearDownRevs", &VehicleAudioSettings::gearDownRevs);
    r.field("gearUpRevs", &VehicleAudioSettings::gearUpRevs);
    r.field("gearUpRevRate", &VehicleAudioSettings::gearUpRevRate);
    r.field("gearDownRevRate", &VehicleAudioSettings::gearDownRevRate);
    r.field("volumeRateUp", &VehicleAudioSettings::volumeRateUp);
    r.field("volumeRateDown", &VehicleAudioSettings::volumeRateDown);
    r.field("wheelRevsRateLimit", &VehicleAudioSettings::wheelRevsRateLimit);
    r.field("neutralRevs", &VehicleAudioSettings::neutralRevs);
    r.field("skidMinSlip", &VehicleAudioSettings::skidMinSlip);
    r.field("skidMaxSlip", &VehicleAudioSettings::skidMaxSlip);
    r.field("skidRatioRate", &VehicleAudioSettings::skidRatioRate);
    r.field("skidMaxVolume", &VehicleAudioSettings::skidMaxVolume);
    r.field("skidMinPitch", &VehicleAudioSettings::skidMinPitch);
    r.field("skidMaxPitch", &VehicleAudioSettings::skidMaxPitch);
    r.field("windMinSpeed", &VehicleAudioSettings::windMinSpeed);
    r.field("windMaxSpeed", &VehicleAudioSettings::windMaxSpeed);
    r.field("windMaxVolume", &VehicleAudioSettings::windMaxVolume);
    r.field("windMinPitch", &VehicleAudioSettings::windMinPitch);
    r.field("windMaxPitch", &VehicleAudioSettings::windMaxPitch);
    r.field("impactMinSpeed", &VehicleAudioSettings::impactMinSpeed);
    r.field("impactMaxSpeed", &VehicleAudioSettings::impactMaxSpeed);
    r.field("impactMinVolume", &VehicleAudioSettings::impactMinVolume);
    r.field("impactMaxVolume", &VehicleAudioSettings::impactMaxVolume);
    r.field("impactMinPitch", &VehicleAudioSettings::impactMinPitch);
    r.field("impactMaxPitch", &VehicleAudioSettings::impactMaxPitch);
}

// Running state such as revs, gear and skidRatio is registered along with the settings. The
// computed sound levels, lastThrottle and foundVehicle_ are not.
KD_COMPONENT(VehicleAudio) {
    t.field("vehicle", &VehicleAudio::vehicle);
    t.field("engineSound", &VehicleAudio::engineSound);
    t.field("skidSound", &VehicleAudio::skidSound);
    t.field("windSound", &VehicleAudio::windSound);
    t.field("impactSound", &VehicleAudio::impactSound);
    t.field("settings", &VehicleAudio::settings);
    t.field("wheelRevs", &VehicleAudio::wheelRevs);
    t.field("engineRevs", &VehicleAudio::engineRevs);
    t.field("throttleRevs", &VehicleAudio::throttleRevs);
    t.field("revDampingRate", &VehicleAudio::revDampingRate);
    t.field("gear", &VehicleAudio::gear);
    t.field("lastGear", &VehicleAudio::lastGear);
    t.field("skidRatio", &VehicleAudio::skidRatio);
    t.field("engineRunning", &VehicleAudio::engineRunning);
    t.field("isManuel", &VehicleAudio::isManuel);
    t.field("gearChanges", &VehicleAudio::gearChanges);
    t.field("impacts", &VehicleAudio::impacts);
}

}  // namespace kd
