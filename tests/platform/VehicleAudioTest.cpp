// The car's sound model as pure math: engine revs, the automatic gears, pitch and volume, tyre
// skid, wind and impacts. The component is stepped directly with made-up wheel data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/physics/VehicleAudio.h"
#include "tests/platform/EngineFixture.h"

namespace kd {
namespace {

// Fixed step of a 60 Hz frame: 600 frames stand for ten simulated seconds, time for the smoothed
// values to settle before they are compared.
constexpr float kDt = 1.0f / 60;

// The defaults are a parked car with its engine on: two driven wheels standing still, no throttle,
// and an empty wheel list, so nothing can skid.
struct Car {
    float spin = 0;      // rad/s of the driven wheels
    float throttle = 0;  // -1 .. 1
    float speed = 0;     // m/s
    int driven = 2;
    std::vector<VehicleAudioWheel> wheels;
};

// The driven wheels' count and spin travel apart from the per-wheel list, so engine tests can
// leave the list empty and skid tests can fill it without touching the revs.
VehicleAudioInput inputOf(const Car& c) {
    VehicleAudioInput in;
    in.dt = kDt;
    in.drivenWheels = c.driven;
    in.drivenWheelSpin = c.spin;
    in.throttle = c.throttle;
    in.speed = c.speed;
    in.wheels = c.wheels;
    return in;
}

// A model fresh as a car's first frame, then run for `frames` frames of `car`.
void run(VehicleAudio& a, const Car& car, int frames) {
    // Nothing is reset here: a second call carries on from the gear, revs and volumes the first
    // one left, which the shift and volume tests rely on.
    for (int i = 0; i < frames; ++i) a.step(inputOf(car));
}

class VehicleAudioModel : public ::testing::Test {
protected:
    VehicleAudioModel() { audio.onCreate(); }
    VehicleAudio audio;
    // A reference, not a copy: settings a test changes on `audio` show through `s`. Tests that
    // build their own model compare it with `s` too, which holds only while both keep the same
    // defaults.
    const VehicleAudioSettings& s = audio.settings;
};

TEST_F(VehicleAudioModel, IdleSettlesOnIdlePitchAndVolume) {
    run(audio, Car{}, 600);
    EXPECT_EQ(audio.gear, 1);
    EXPECT_NEAR(audio.engineRevs, s.idleRevs, 1);
    EXPECT_NEAR(audio.engine.pitch, s.idlePitch, 1e-3);
    EXPECT_NEAR(audio.engine.volume, s.idleVolume, 1e-3);
    EXPECT_TRUE(audio.engineRunning);
}

TEST_F(VehicleAudioModel, ThrottleRaisesRevsPitchAndVolumeWithTheWheelsStill) {
    struct Row { float throttle; } rows[] = {{0}, {0.25f}, {0.5f}, {1}};
    float lastPitch = 0, lastVolume = 0;
    for (const Row& r : rows) {
        // A new model for each row, so revs and volume smoothed under the previous throttle cannot
        // leak into this one.
        VehicleAudio a;
        a.onCreate();
        Car c;
        c.throttle = r.throttle;
        run(a, c, 600);
        EXPECT_NEAR(a.throttleRevs, r.throttle * s.throttleRevBoost, 1) << r.throttle;
        // The zero row only supplies the idle baseline that the quarter-throttle row must exceed.
        if (r.throttle > 0) {
            EXPECT_GT(a.engine.pitch, lastPitch) << r.throttle;
            EXPECT_GT(a.engine.volume, lastVolume) << r.throttle;
        }
        lastPitch = a.engine.pitch;
        lastVolume = a.engine.volume;
    }
    // Backwards throttle is as loud as forwards: the volume boost takes |throttle|.
    VehicleAudio back;
    back.onCreate();
    Car c;
    c.throttle = -1;
    run(back, c, 600);
    EXPECT_NEAR(back.engine.volume - s.idleVolume, s.throttleVolumeBoost, 0.02f);
}

TEST_F(VehicleAudioModel, RevsFollowTheDrivenWheelsInFirstGear) {
    // 20 rad/s of wheel spin is about 191 rpm: first gear, below the up-shift.
    Car c;
    c.spin = 20;
    run(audio, c, 600);
    // From rad/s to revolutions per minute: 20 * 60 / (2 * pi) is about 191.
    const float wheelRpm = 20 * 60 / (2 * kPi);
    EXPECT_NEAR(audio.wheelRevs, wheelRpm, 0.5f);
    EXPECT_EQ(audio.gear, 1);
    // In first gear with no throttle, the engine's revs are the wheel rpm times the ratio, with
    // the idle revs added on top.
    EXPECT_NEAR(audio.engineRevs, wheelRpm * s.wheelsToEngineRatio + s.idleRevs, 2);
}

TEST_F(VehicleAudioModel, UpShiftDropsTheRevsAndUsesTheGearUpRate) {
    // Accelerate the wheels slowly until the first up-shift.
    Car c;
    c.throttle = 1;
    float revsBefore = 0;
    int frame = 0;
    for (; frame < 2000 && audio.gear == 1; ++frame) {
        // Read before the step, so when the loop ends this holds the revs of the last frame in
        // first gear.
        revsBefore = audio.engineRevs;
        c.spin += 0.05f;
        audio.step(inputOf(c));
    }
    ASSERT_EQ(audio.gear, 2) << "no up-shift within " << frame << " frames";
    // Checked right after the shifting frame, before further steps could change the rate.
    EXPECT_FLOAT_EQ(audio.revDampingRate, s.gearUpRevRate);
    run(audio, c, 300);  // hold the speed: the revs glide down to second gear's
    EXPECT_EQ(audio.gear, 2);
    EXPECT_LT(audio.engineRevs, revsBefore - 500);
    // Second gear's revs must not fall under the down-shift threshold, or holding the speed would
    // send the box straight back to first.
    EXPECT_GE(audio.gearRevs(audio.wheelRevs, 2), s.gearDownRevs);

    // Slowing down shifts back and switches to the gear-down rate.
    c.spin = 10;
    run(audio, c, 600);
    EXPECT_EQ(audio.gear, 1);
    EXPECT_FLOAT_EQ(audio.revDampingRate, s.gearDownRevRate);
}

TEST_F(VehicleAudioModel, AutomaticKeepsEveryGearInsideTheShiftBand) {
    // Steady wheel speeds from a crawl to flat out: the chosen gear's revs lie inside the band,
    // except below it in first and above it in top gear.
    for (float spin = 5; spin <= 200; spin += 5) {
        VehicleAudio a;
        a.onCreate();
        Car c;
        c.spin = spin;
        run(a, c, 900);
        // Worked out from the wheel revs and the chosen gear, because engineRevs is smoothed and
        // could lag behind the band.
        const float revs = a.gearRevs(a.wheelRevs, a.gear);
        if (a.gear > 1) {
            EXPECT_GE(revs, s.gearDownRevs) << "spin " << spin << " gear " << a.gear;
        }
        if (a.gear < s.gears) {
            EXPECT_LE(revs, s.gearUpRevs) << "spin " << spin << " gear " << a.gear;
        }
        EXPECT_LE(a.engineRevs, s.maxRevs) << spin;
        EXPECT_GE(a.engineRevs, 10) << spin;
    }
}

TEST_F(VehicleAudioModel, AnEmptyOrInvertedShiftBandFromDataKeepsTheRevsFinite) {
    struct Band {
        float up, down;
    };
    for (Band b : {Band{0, 3000}, Band{-100, 3000}, Band{0, 0}, Band{2000, -2000}}) {
        VehicleAudio a;
        a.onCreate();
        // Changed on this model only; the fixture's own settings keep their normal band.
        a.settings.gearUpRevs = b.up;
        a.settings.gearDownRevs = b.down;
        Car c;
        c.spin = 120;
        c.throttle = 1;
        run(a, c, 300);
        // Every gear is tried, not just the one the automatic ended in.
        for (int g = 1; g <= a.settings.gears; ++g)
            EXPECT_TRUE(std::isfinite(a.gearRevs(a.wheelRevs, g))) << b.up << " " << b.down << " gear " << g;
        EXPECT_TRUE(std::isfinite(a.engineRevs)) << b.up << " " << b.down;
        EXPECT_TRUE(std::isfinite(a.engine.pitch) && std::isfinite(a.engine.volume)) << b.up << " " << b.down;
    }
}

TEST_F(VehicleAudioModel, WheelRevsChangeNoFasterThanTheLimit) {
    Car c;
    c.spin = 500;  // a wheel spinning up in the air
    // A single step: 500 rad/s is about 4775 rpm, yet the wheel revs may rise by only one frame's
    // share of the limit.
    audio.step(inputOf(c));
    EXPECT_NEAR(audio.wheelRevs, s.wheelRevsRateLimit * kDt, 1e-2);
}

TEST_F(VehicleAudioModel, NoDrivenWheelSilencesTheEngine) {
    Car c;
    c.driven = 0;
    // Full throttle, to show that the boost cannot make an engine without driven wheels audible.
    c.throttle = 1;
    run(audio, c, 10);
    EXPECT_FALSE(audio.engineRunning);
    EXPECT_EQ(audio.engine.volume, 0);
}

TEST_F(VehicleAudioModel, VolumesStayInsideZeroToOne) {
    // A loud exhaust kit on top of the throttle boost, wheels and skids at their extremes.
    audio.settings.maxVolume = 0.95f;
    audio.settings.throttleVolumeBoost = 0.5f;
    // Skid and wind maxima above 1 on purpose: ending at exactly 1 shows that the output is
    // clamped, not the setting.
    audio.settings.skidMaxVolume = 1.5f;
    audio.settings.windMaxVolume = 2;
    Car c;
    c.throttle = 1;
    c.spin = 400;
    c.speed = 90;
    c.wheels.assign(4, VehicleAudioWheel{true, false, 30});
    for (int i = 0; i < 900; ++i) {
        // Tested on each frame, so an overshoot on the way to the final level fails too.
        audio.step(inputOf(c));
        for (const SoundLevel* l : {&audio.engine, &audio.skid, &audio.wind}) {
            ASSERT_GE(l->volume, 0) << "frame " << i;
            ASSERT_LE(l->volume, 1) << "frame " << i;
        }
    }
    EXPECT_EQ(audio.engine.volume, 1);
    EXPECT_EQ(audio.skid.volume, 1);
    EXPECT_EQ(audio.wind.volume, 1);
    for (float v : {0.0f, 1.0f, 5.0f, 20.0f, 500.0f}) {
        const SoundLevel hit = audio.impactLevel(v);
        EXPECT_GE(hit.volume, 0) << v;
        EXPECT_LE(hit.volume, 1) << v;
    }
}

TEST_F(VehicleAudioModel, VolumeApproachesAtTheChangeRates) {
    Car c;
    c.throttle = 1;
    const float before = audio.engine.volume;
    audio.step(inputOf(c));
    EXPECT_NEAR(audio.engine.volume - before, s.volumeRateUp * kDt, 1e-4);
    // Lets the volume settle at its loud level, so that the next single step measures the falling
    // rate alone.
    run(audio, c, 600);
    const float loud = audio.engine.volume;
    c.throttle = 0;
    audio.step(inputOf(c));
    EXPECT_NEAR(loud - audio.engine.volume, s.volumeRateDown * kDt, 1e-4);
}

TEST_F(VehicleAudioModel, SkidCountsSlidingWheelsThatAreOnTheRoad) {
    // Halfway along the slip ramp, where a single wheel should count as 0.5.
    const float mid = 0.5f * (s.skidMinSlip + s.skidMaxSlip);
    struct Row {
        const char* what;
        std::vector<VehicleAudioWheel> wheels;
        float ratio;
    } rows[] = {
        {"rolling", {{true, false, 0.3f}, {true, false, 0.3f}}, 0},
        {"at the minimum slip", {{true, false, s.skidMinSlip}}, 0},
        {"half way", {{true, false, mid}}, 0.5f},
        {"at the maximum slip", {{true, false, s.skidMaxSlip}}, 1},
        {"past the maximum", {{true, false, 40}}, 1},
        {"two rear wheels sliding", {{true, false, 0}, {true, false, 0}, {true, false, 40}, {true, false, 40}}, 2},
        {"off-road", {{true, true, 40}, {true, true, 40}}, 0},
        {"one off-road, one on asphalt", {{true, true, 40}, {true, false, 40}}, 1},
        {"in the air", {{false, false, 40}}, 0},
    };
    for (const Row& r : rows) {
        VehicleAudio a;
        a.onCreate();
        Car c;
        c.wheels = r.wheels;
        run(a, c, 600);
        EXPECT_NEAR(a.skidRatio, r.ratio, 1e-3) << r.what;
        // The ratio adds up over wheels and may pass 1, but the volume stops there: two fully
        // sliding wheels give 2 and still play at skidMaxVolume.
        EXPECT_NEAR(a.skid.volume, std::min(1.0f, r.ratio) * s.skidMaxVolume, 1e-3) << r.what;
    }
}

TEST_F(VehicleAudioModel, SkidRatioIsSmoothed) {
    Car c;
    c.wheels.assign(1, VehicleAudioWheel{true, false, 40});
    // One fully sliding wheel aims at a ratio of 1; the first frame covers only skidRatioRate / 60
    // of the way.
    audio.step(inputOf(c));
    EXPECT_NEAR(audio.skidRatio, s.skidRatioRate * kDt, 1e-4);
}

TEST_F(VehicleAudioModel, WindAndImpactScaleWithSpeed) {
    struct Row { float speed, volume; } wind[] = {
        {0, 0}, {s.windMinSpeed, 0}, {0.5f * (s.windMinSpeed + s.windMaxSpeed), 0.5f * s.windMaxVolume},
        {s.windMaxSpeed, s.windMaxVolume}, {2 * s.windMaxSpeed, s.windMaxVolume}, {-s.windMaxSpeed, s.windMaxVolume}};
    for (const Row& r : wind) {
        Car c;
        c.speed = r.speed;
        // One model and one step per row: wind follows the speed at once, with no smoothing. The
        // last row shows that reversing at full speed is as loud as driving forwards.
        audio.step(inputOf(c));
        EXPECT_NEAR(audio.wind.volume, r.volume, 1e-4) << r.speed;
    }
    // Silent just under the minimum speed, then straight to impactMinVolume at it; volume and
    // pitch reach their maxima at impactMaxSpeed and stay there at three times that speed.
    struct Hit { float speed, volume, pitch; } hits[] = {
        {0, 0, s.impactMinPitch},
        {s.impactMinSpeed * 0.99f, 0, s.impactMinPitch},
        {s.impactMinSpeed, s.impactMinVolume, s.impactMinPitch},
        {s.impactMaxSpeed, s.impactMaxVolume, s.impactMaxPitch},
        {3 * s.impactMaxSpeed, s.impactMaxVolume, s.impactMaxPitch},
    };
    for (const Hit& h : hits) {
        const SoundLevel l = audio.impactLevel(h.speed);
        EXPECT_NEAR(l.volume, h.volume, 1e-4) << h.speed;
        EXPECT_NEAR(l.pitch, h.pitch, 1e-4) << h.speed;
    }
}

// ---- the manual model: a gearbox sets the gear and the ratio ----

TEST_F(VehicleAudioModel, ManualRevsAreTheWheelsTimesTheGearboxRatio) {
    // 20 rad/s is about 191 wheel rpm. Rows: the gear and ratio a gearbox set, then the revs the
    // engine settles on (idle added, clamped to 10 .. max revs).
    const float wheelRpm = 20 * 60 / (2 * kPi);
    struct Row {
        int gear;
        float ratio;
        float spin;  // rad/s of the driven wheels
    } rows[] = {
        {1, 12.21f, 20},  // first: well inside the range
        {3, 5.18f, 20},   // a taller gear revs lower at the same speed
        {5, 3.03f, 20},
        {-1, 11.84f, -20},  // reverse: the wheels turn backwards, the revs stay positive
        {1, 12.21f, 80},    // far past the limiter: held at max revs
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gear);
        VehicleAudio a;
        a.onCreate();
        a.isManuel = true;
        a.gear = r.gear;
        a.settings.wheelsToEngineRatio = r.ratio;
        Car c;
        c.spin = r.spin;
        run(a, c, 900);
        const float rpm = r.spin / 20 * wheelRpm;
        const float want = std::min(std::fabs(rpm * r.ratio) + s.idleRevs, s.maxRevs);
        EXPECT_NEAR(a.engineRevs, want, 3);
        EXPECT_EQ(a.gear, r.gear) << "the manual model never picks a gear itself";
        EXPECT_TRUE(a.engineRunning);
    }
}

TEST_F(VehicleAudioModel, ManualNeutralRevsUnderThrottleWithTheCarStill) {
    audio.isManuel = true;
    audio.gear = 0;
    audio.settings.wheelsToEngineRatio = 3.7f;
    run(audio, Car{}, 300);
    const float idle = audio.engineRevs;
    const float idlePitch = audio.engine.pitch;
    EXPECT_NEAR(idle, s.idleRevs, 2);
    Car revving;
    revving.throttle = 1;
    run(audio, revving, 300);
    EXPECT_GT(audio.engineRevs, idle + 0.8f * s.neutralRevs * 3.7f)
        << "revs rise with the wheels still";
    EXPECT_GT(audio.engine.pitch, idlePitch + 0.1f);
    run(audio, Car{}, 600);
    EXPECT_NEAR(audio.engineRevs, s.idleRevs, 20) << "and fall back when let go";
}

TEST_F(VehicleAudioModel, ManualShiftsUseTheGearUpAndDownRates) {
    audio.isManuel = true;
    Car c;
    c.spin = 30;
    struct Row {
        int gear;
        float rate;
    } rows[] = {{1, s.gearDownRevRate}, {2, s.gearUpRevRate},   {3, s.gearUpRevRate},
                {2, s.gearDownRevRate}, {0, s.gearDownRevRate}, {-1, s.gearDownRevRate},
                {0, s.gearUpRevRate}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gear);
        audio.gear = r.gear;
        const int changesBefore = audio.gearChanges;
        audio.step(inputOf(c));
        EXPECT_FLOAT_EQ(audio.revDampingRate, r.rate);
        EXPECT_EQ(audio.lastGear, r.gear);
        // Every change of gear is counted once, for the gauges and gestures that follow it.
        // (Each row's gear differs from the one before; the first is the model's own gear 1.)
        EXPECT_EQ(audio.gearChanges - changesBefore, &r == &rows[0] ? 0 : 1);
    }
}

TEST_F(VehicleAudioModel, ManualWithNoDrivenWheelIsSilent) {
    audio.isManuel = true;
    audio.gear = 2;
    Car c;
    c.driven = 0;
    run(audio, c, 10);
    EXPECT_FALSE(audio.engineRunning);
    EXPECT_EQ(audio.engine.volume, 0);
}

// ---- impacts through the one-shot path ----

class VehicleAudioImpacts : public test::EngineFixture {};

TEST_F(VehicleAudioImpacts, EachAudibleContactIsAOneShotSoCrashesOverlap) {
    loadScene("car", R"({"objects": [{"name": "Car", "components": [
        {"type": "VehicleAudio", "impactSound": "Car/Impact"}],
        "children": [{"name": "Impact", "components": [
          {"type": "AudioSource", "clip": "impact", "loop": false, "playOnAwake": false}]}]}]})");
    step();
    auto* audio = comp<VehicleAudio>("Car");
    auto* source = comp<AudioSource>("Car/Impact");
    const VehicleAudioSettings& s = audio->settings;
    struct Row { float speed; std::size_t shots; } rows[] = {
        {0.5f * s.impactMinSpeed, 0},  // too soft: silent
        {s.impactMinSpeed, 1},
        {s.impactMaxSpeed, 2},         // the second one plays over the first
        {0, 2},
    };
    for (const Row& r : rows) {
        Collision c;
        c.relativeVelocity = {0, 0, r.speed};
        audio->onCollisionEnter(c);
        ASSERT_EQ(source->pendingOneShots().size(), r.shots) << r.speed;
        if (r.shots == 0) continue;
        const AudioSource::OneShot& last = source->pendingOneShots().back();
        EXPECT_EQ(last.clip, "impact");
        EXPECT_NEAR(last.volumeScale, audio->impactLevel(r.speed > 0 ? r.speed : s.impactMaxSpeed).volume, 1e-5f);
    }
    EXPECT_EQ(audio->impacts, 2);
    EXPECT_FALSE(source->isPlaying()) << "the source itself is not restarted";
    EXPECT_NEAR(source->pitch, audio->impactLevel(s.impactMaxSpeed).pitch, 1e-5f);
}

}  // namespace
}  // namespace kd
