// The tyre curve, the drive and brakes, the steering aid and the surface table: pure arithmetic,
// checked as tables of cases.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Math.h"
#include "platform/physics/Powertrain.h"
#include "platform/physics/SteeringAid.h"
#include "platform/physics/SurfaceTable.h"
#include "platform/physics/TyreModel.h"

namespace kd {
namespace {

// Checks the tyre, powertrain, steering and surface models by calling them directly, with no
// world, scene or time step loop. Each model is built with its default parameters and fed the
// cases of a small table, and the results are compared with hand-worked values. The tyre tests go
// through two calls, slip() from speeds and then force() from that slip and a wheel load. The gear
// readout is the exception to single calls: it carries its gear from one update to the next, so
// the order of its calls matters.
constexpr float kFz = 3000;  // N, a quarter of the saloon

TEST(TyreModel, ForcesAcrossTheSlipRange) {
    TyreModel t;
    // The peaks come from the parameters, so the table still aims at the top of the curve if the
    // defaults are retuned.
    const float peakKappa = t.params.slipPeak;
    const float peakAlpha = t.params.slipAnglePeak;
    struct Case {
        const char* what;
        float roll, vLong, vLat;
        float lonShare, latShare;  // expected share of μ·Fz, within 2 %
    };
    const float v = 20;
    // The slip angle is the arctangent of sideways over forward speed, so this sideways speed puts
    // the tyre exactly at its peak angle at 20 m/s.
    const float latAtPeak = std::tan(peakAlpha) * v;
    // A tread speed of v·(1 + κ) gives the slip ratio κ. Braking expects +1 as well, because the
    // model returns magnitudes. The locked wheel has κ = -1, which is 1/peakKappa times the peak
    // slip, hence its expected share.
    const Case cases[] = {
        {"rolling freely: no slip, no force", v, v, 0, 0, 0},
        {"at rest: no slip, no force", 0, 0, 0, 0, 0},
        {"driving at the peak slip ratio", v * (1 + peakKappa), v, 0, 1, 0},
        {"braking at the peak slip ratio", v * (1 - peakKappa), v, 0, 1, 0},
        {"cornering at the peak slip angle", v, v, latAtPeak, 0, 1},
        {"locked wheel slides below the peak", 0, v, 0, TyreModel::curve(1 / peakKappa), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TyreSlip s = t.slip(c.roll, c.vLong, c.vLat);
        TyreForce f = t.force(s, kFz, 1);
        // The tolerance is a fixed 60 N (2 % of 3,000), so it also bounds the cases that expect no
        // force.
        EXPECT_NEAR(f.longitudinal, c.lonShare * kFz, 0.02f * kFz);
        EXPECT_NEAR(f.lateral, c.latShare * kFz, 0.02f * kFz);
    }
    // The slide is weaker than the peak, as a real tyre's is, but still grips.
    EXPECT_LT(TyreModel::curve(10), 0.9f);
    EXPECT_GT(TyreModel::curve(10), 0.7f);
}

TEST(TyreModel, PeakSitsAtTheChosenSlip) {
    // The curve rises up to ρ = 1 and falls after it.
    for (float rho : {0.25f, 0.5f, 0.9f})
        EXPECT_LT(TyreModel::curve(rho), TyreModel::curve(1)) << rho;
    for (float rho : {1.5f, 3.0f, 10.0f})
        EXPECT_LT(TyreModel::curve(rho), TyreModel::curve(1)) << rho;
    // The peak is normalised to 1, which is what lets μ·Fz be the largest force a tyre gives.
    EXPECT_NEAR(TyreModel::curve(1), 1, 1e-4f);
    EXPECT_FLOAT_EQ(TyreModel::curve(0), 0);
}

// Slip in both directions has to share one grip budget. With grip 0.35 the two forces together may
// reach 1,050 N, not 1,050 N each.
TEST(TyreModel, CombinedForceStaysInsideTheFrictionCircle) {
    TyreModel t;
    for (float grip : {1.0f, 0.35f})
        for (float kappa : {-1.0f, -0.2f, -0.05f, 0.0f, 0.05f, 0.3f, 2.0f})
            for (float latV : {-15.0f, -2.0f, 0.0f, 1.0f, 6.0f}) {
                const float v = 15;
                // κ = -1 is a locked wheel, and κ = 2 a tread running at 45 m/s over a road
                // passing at 15.
                TyreSlip s = t.slip(v * (1 + kappa), v, latV);
                TyreForce f = t.force(s, kFz, grip);
                float total = std::hypot(f.longitudinal, f.lateral);
                // The factor 1.0001 leaves room for float rounding only, about 0.3 N at full grip.
                EXPECT_LE(total, grip * kFz * 1.0001f) << kappa << " " << latV;
                // Both parts stay non-negative even for braking and leftward slip, so whoever
                // applies them must supply the direction.
                EXPECT_GE(f.longitudinal, 0);
                EXPECT_GE(f.lateral, 0);
            }
}

TEST(TyreModel, MirroredSlipGivesTheSameForce) {
    TyreModel t;
    for (float kappa : {0.03f, 0.1f, 0.6f}) {
        TyreSlip a = t.slip(10 * (1 + kappa), 10, 2);
        // Slip ratio and sideways speed both change sign against the first tyre, while the road
        // speed stays the same.
        TyreSlip b = t.slip(10 * (1 - kappa), 10, -2);
        TyreForce fa = t.force(a, kFz, 1), fb = t.force(b, kFz, 1);
        EXPECT_NEAR(fa.longitudinal, fb.longitudinal, 1e-2f) << kappa;
        EXPECT_NEAR(fa.lateral, fb.lateral, 1e-2f) << kappa;
        // The sign survives in the slip angle although the force drops it.
        EXPECT_FLOAT_EQ(a.alpha, -b.alpha);
    }
}

TEST(TyreModel, FiniteAtAndAroundRest) {
    TyreModel t;
    // The smallest positive float: dividing an ordinary speed by it overflows to infinity, and 0/0
    // gives NaN, so an unguarded slip ratio would show up here.
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (float roll : {0.0f, tiny, -1e-3f, 0.5f})
        for (float vLong : {0.0f, -tiny, 1e-4f})
            for (float vLat : {0.0f, tiny, -1e-4f})
                for (float fz : {0.0f, kFz}) {
                    TyreSlip s = t.slip(roll, vLong, vLat);
                    TyreForce f = t.force(s, fz, 1);
                    EXPECT_TRUE(std::isfinite(s.kappa) && std::isfinite(s.alpha) && std::isfinite(s.combined));
                    EXPECT_TRUE(std::isfinite(f.longitudinal) && std::isfinite(f.lateral));
                }
}

// The holding force is grip times load at standstill and fades linearly to nothing at 0.5 m/s, the
// same in both directions. With grip 0.5 that is 1,500 N at rest and 750 N at 0.25 m/s.
TEST(TyreModel, StickyForceHoldsAtRestAndFadesOut) {
    TyreModel t;
    struct Case {
        float speed, share;
    } cases[] = {{0, 1}, {0.25f, 0.5f}, {-0.25f, 0.5f}, {0.5f, 0}, {3, 0}};
    for (const Case& c : cases) EXPECT_NEAR(t.sticky(c.speed, kFz, 0.5f), 0.5f * kFz * c.share, 1) << c.speed;
    EXPECT_EQ(t.sticky(0, 0, 1), 0);  // nothing holds a wheel in the air
}

TEST(Powertrain, DriveForceAndLimiterFade) {
    Powertrain p;  // 6,000 N, 75 kW, fade over 1 m/s
    struct Case {
        const char* what;
        float throttle, v, fwdLimit, revLimit;
        float force;  // N after the limiter
    };
    // The force is the smaller of the cap and power over speed: 75,000/25 = 3,000 N at 25 m/s. At
    // 49.5 m/s it is about 1,515 N, halved by the limiter because half of the 1 m/s fade is left.
    const Case cases[] = {
        {"pulling away: the force cap", 1, 0, 50, 8, 6000},
        {"at speed: the power cap", 1, 25, 50, 8, 3000},
        {"half throttle", 0.5f, 5, 50, 8, 3000},
        {"reverse is weaker", -1, 0, 50, 8, -3600},
        {"half way into the fade", 1, 49.5f, 50, 8, 75000 / 49.5f * 0.5f},
        {"at the limit: nothing", 1, 50, 50, 8, 0},
        {"above the limit: nothing", 1, 60, 50, 8, 0},
        {"reverse at its limit", -1, -8, 50, 8, 0},
        {"a zero limit allows no drive", 1, 0, 0, 8, 0},
        {"forward pedal while rolling back is not limited", 1, -7.9f, 0.5f, 8, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limiter is a factor from 0 to 1 that looks at the limit in the direction of the
        // pedal, which is why rolling backwards does not cut forward drive.
        float f = p.driveForce(c.throttle, c.v) * p.limiter(c.throttle, c.v, c.fwdLimit, c.revLimit);
        EXPECT_NEAR(f, c.force, 1);
    }
}

// Past the peak the scale is peak over |κ|, so 0.1/0.2 gives 0.5 and 0.1/0.4 gives 0.25. Up to and
// including the peak the drive is untouched.
TEST(Powertrain, TractionControlScalesOnlyPastThePeak) {
    struct Case {
        float kappa, scale;
    } cases[] = {{0, 1}, {0.05f, 1}, {0.1f, 1}, {0.2f, 0.5f}, {-0.4f, 0.25f}, {1, 0.1f}};
    for (const Case& c : cases) EXPECT_NEAR(Powertrain::tractionScale(c.kappa, 0.1f), c.scale, 1e-6f) << c.kappa;
}

TEST(Powertrain, BrakesStopTheWheelButNeverReverseIt) {
    const float inertia = 1.2f, dt = 0.02f;
    struct Case {
        float omega, torque;
        float omegaAfter;
        bool locked;
        // Torque left after stopping the wheel, which is the torque less |ω|·inertia/dt: 600 -
        // 5·1.2/0.02 = 300 N·m.
        float spare;
    } cases[] = {
        {50, 600, 40, false, 0},     // 600·0.02/1.2 = 10 rad/s off
        {-50, 600, -40, false, 0},   // backwards the same
        {5, 600, 0, true, 300},      // stops, 300 N·m left to hold the car
        {0, 1800, 0, true, 1800},    // a standing wheel keeps all of it
        {0, 0, 0, false, 0},         // no brake, nothing locked
    };
    for (const Case& c : cases) {
        BrakeResult r = Powertrain::brake(c.omega, c.torque, inertia, dt);
        EXPECT_NEAR(r.omega, c.omegaAfter, 1e-4f) << c.omega << " " << c.torque;
        EXPECT_EQ(r.locked, c.locked) << c.omega << " " << c.torque;
        EXPECT_NEAR(r.spareTorque, c.spare, 1e-2f) << c.omega << " " << c.torque;
    }
    // 100 N·m could take off 1.67 rad/s in this step, far more than the 0.1 there is, so the
    // result must stop at zero instead of changing sign.
    EXPECT_FLOAT_EQ(Powertrain::resist(0.1f, 100, inertia, dt), 0);
    EXPECT_FLOAT_EQ(Powertrain::resist(-0.1f, 100, inertia, dt), 0);
    // 60·0.02/1.2 = 1 rad/s comes off, towards zero.
    EXPECT_NEAR(Powertrain::resist(-10, 60, inertia, dt), -9, 1e-4f);
}

TEST(Powertrain, GearReadoutShiftsUpAndDownWithHysteresis) {
    GearReadout g;
    const std::vector<float> ratios{3.3f, 2.0f, 1.4f, 1.05f, 0.82f};
    auto at = [&](float kmh, float throttle = 1) {
        return g.update(kmh / 3.6f / 0.33f, throttle, ratios, 3.9f, 800, 6000, 2500);
    };
    // The comma runs the update first and then reads the gear it left.
    EXPECT_EQ((at(0), g.gear), 1);
    // Five ratios need at most four up-shifts, so eight updates are enough at one shift each.
    for (int i = 0; i < 8; ++i) at(150);
    EXPECT_GE(g.gear, 4);  // one shift per step up to the gear that suits the speed
    float rpm = at(150);
    EXPECT_GT(rpm, 2500);
    EXPECT_LT(rpm, 6000);
    int high = g.gear;
    at(140);
    EXPECT_EQ(g.gear, high);  // a small drop does not shift down
    for (int i = 0; i < 8; ++i) at(10);
    EXPECT_EQ(g.gear, 1);
    at(-5, -1);
    EXPECT_EQ(g.gear, -1);
    EXPECT_GE(at(0, 0), 800);  // never below idle
}

TEST(SteeringAid, SpeedSensitiveLockAssistAndRate) {
    SteeringAid s;  // 35° lock, 4 rad/s, halving at 15 m/s, assist over 10 m/s, 8° best slip
    struct Case {
        const char* what;
        float input, speed, drift;
        bool limit, assist;
        float angle;
    };
    // The limit scales the lock by 15/(15 + speed), with a floor of a quarter. The assist keeps
    // the angle within 8° of the drift angle: with a drift of -20 the range is -28 to -12, so a
    // centred wheel goes to -12.
    const Case cases[] = {
        {"parking: full lock", 1, 0, 0, true, true, 35},
        {"limit halves the lock at 15 m/s", 1, 15, 0, true, false, 17.5f},
        {"limit never leaves less than a quarter", -1, 200, 0, true, false, -8.75f},
        {"no limit: full lock at speed", 1, 30, 0, false, false, 35},
        {"assist holds the tyre at its best slip angle", 1, 20, 0, false, true, 8},
        {"assist counter-steers a slide to the left", 0, 20, -20, false, true, -12},
        {"assist is half blended in at 5 m/s", 1, 5, 0, false, true, (35 + 8) / 2.0f},
        {"assist stays out when reversing", 1, -5, 30, false, true, 35},
        {"input beyond the range is clamped", 3, 0, 0, true, true, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(s.target(c.input, c.speed, c.drift, c.limit, c.assist), c.angle, 0.01f);
    }
    // 4 rad/s over 0.02 s allows about 4.6° in one step.
    EXPECT_NEAR(s.rateLimit(0, 35, 0.02f), 4 * 0.02f * kRad2Deg, 1e-3f);
    // A target nearer than one step is reached exactly, without overshoot.
    EXPECT_NEAR(s.rateLimit(10, 9, 0.02f), 9, 1e-6f);
}

// Lookup ignores case, and a name the table lacks falls back to asphalt, so find() has an entry to
// return for unknown ground too.
TEST(SurfaceTable, NamesGripAndOffRoad) {
    const SurfaceTable& t = SurfaceTable::standard();
    struct Case {
        const char* name;
        const char* found;
        float grip;
        bool offRoad;
    } cases[] = {
        {"asphalt", "asphalt", 1.0f, false}, {"Dirt", "dirt", 0.7f, false},
        {"grass", "grass", 0.6f, true},      {"snow", "snow", 0.35f, false},
        {"", "asphalt", 1.0f, false},        {"lava", "asphalt", 1.0f, false},
    };
    for (const Case& c : cases) {
        const SurfaceInfo& s = t.find(c.name);
        EXPECT_EQ(s.name, c.found) << c.name;
        EXPECT_FLOAT_EQ(s.grip, c.grip) << c.name;
        EXPECT_EQ(s.offRoad, c.offRoad) << c.name;
    }
    EXPECT_GT(t.find("grass").rollingResistance, t.referenceRollingResistance());
    // A separate table, so that adding an entry cannot leak into the shared standard one.
    SurfaceTable own;
    own.set({"rubber", 1.2f, 0.01f, false});
    EXPECT_FLOAT_EQ(own.find("RUBBER").grip, 1.2f);
    EXPECT_EQ(t.find("rubber").name, "asphalt");  // the shared table is untouched
}

}  // namespace
}  // namespace kd
