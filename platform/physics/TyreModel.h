#pragma once
// The tyre curve: slip in, friction force limits out. Pure arithmetic, no world.
//
//   κ = (ω·r − v_long) / max(|v_long|, 3 m/s)       slip ratio
//   α = atan2(v_lat, max(|v_long|, 1 m/s))          slip angle
//   ρ = |(κ/κpeak, α/αpeak)|                        combined slip, 1 at the peak
//   F = grip · μ · Fz · sin(1.4 · atan(2.08 · ρ))  peak μ·Fz at ρ = 1, sliding about 0.81 of it
//   Fx = F · |κ/κpeak| / ρ,  Fy = F · |α/αpeak| / ρ  (the friction circle is shared)
//
// Near rest the slip ratios say nothing (everything is divided by a floor speed), so a "sticky"
// force μ·Fz·(1 − |v| / stickySpeed) keeps a parked car parked: it is the lateral limit at low
// speed, and the longitudinal limit of a wheel held by its brakes or not driven.

namespace kd {

struct TyreParams {
    float grip = 1;               ///< μ of the tyre on the reference surface
    float slipPeak = 0.10f;       ///< κ of the peak force
    float slipAnglePeak = 0.1396f;///< rad (8°), α of the peak force
    float longFloor = 3;          ///< m/s, smallest denominator of κ
    float latFloor = 1;           ///< m/s, smallest denominator of α
    float stickySpeed = 0.5f;     ///< m/s where the sticky force has faded out
};

struct TyreSlip {
    float kappa = 0;     ///< slip ratio
    float alpha = 0;     ///< rad, positive when the contact slides to the wheel's right
    float combined = 0;  ///< ρ, 1 at the peak of the curve
    float slipSpeed = 0; ///< m/s, |(ω·r − v_long, v_lat)|
};

struct TyreForce {
    float longitudinal = 0;  ///< N, limit of the longitudinal row (≥ 0)
    float lateral = 0;       ///< N, limit of the lateral row (≥ 0)
};

class TyreModel {
public:
    TyreParams params;

    TyreModel() = default;
    explicit TyreModel(const TyreParams& p) : params(p) {}

    /// Slip of a wheel rolling at `rollSpeed` = ω·r over ground moving past it at `vLong`
    /// (along the wheel) and `vLat` (to its right), all m/s.
    TyreSlip slip(float rollSpeed, float vLong, float vLat) const;
    /// Normalised curve: the share of μ·Fz the tyre gives at combined slip ρ (0 at 0, 1 at 1).
    static float curve(float rho);
    /// Force limits for `slip` under load `fz` N on a surface of relative grip `surfaceGrip`.
    TyreForce force(const TyreSlip& slip, float fz, float surfaceGrip) const;
    /// The holding force near rest at ground speed `speed` m/s (0 from stickySpeed up).
    float sticky(float speed, float fz, float surfaceGrip) const;
};

}  // namespace kd
