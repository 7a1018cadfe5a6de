/*
 * Computes tyre slip from wheel and ground speeds, then the force limits that slip allows under a
 * load. slip feeds force, which scales the load by curve; sticky is a separate limit for speeds
 * near zero.
 */
#include "platform/physics/TyreModel.h"

#include <algorithm>
#include <cmath>

namespace kd {

TyreSlip TyreModel::slip(float rollSpeed, float vLong, float vLat) const {
    TyreSlip s;
    float absLong = std::fabs(vLong);
    // Rolling at 22 over ground at 20 m/s gives κ = 0.1; at rest the floor of 3 makes 0.3 m/s give
    // the same.
    s.kappa = (rollSpeed - vLong) / std::max(absLong, params.longFloor);
    s.alpha = std::atan2(vLat, std::max(absLong, params.latFloor));
    float a = s.kappa / params.slipPeak;
    float b = s.alpha / params.slipAnglePeak;
    s.combined = std::sqrt(a * a + b * b);
    float dl = rollSpeed - vLong;
    s.slipSpeed = std::sqrt(dl * dl + vLat * vLat);
    return s;
}

float TyreModel::curve(float rho) {
    // sin(1.4·atan(2.08)) is the peak value; dividing by it puts exactly 1 at rho = 1.
    static const float kPeak = std::sin(1.4f * std::atan(2.08f));
    return std::sin(1.4f * std::atan(2.08f * std::fabs(rho))) / kPeak;
}

TyreForce TyreModel::force(const TyreSlip& s, float fz, float surfaceGrip) const {
    TyreForce f;
    // Also keeps the divisions by s.combined below away from zero.
    if (fz <= 0 || s.combined <= 1e-9f) return f;
    float total = surfaceGrip * params.grip * fz * curve(s.combined);
    // Shares of 0.6 and 0.8 split 1000 N into 600 and 800, whose vector length is again 1000.
    f.longitudinal = total * std::fabs(s.kappa / params.slipPeak) / s.combined;
    f.lateral = total * std::fabs(s.alpha / params.slipAnglePeak) / s.combined;
    return f;
}

float TyreModel::sticky(float speed, float fz, float surfaceGrip) const {
    if (fz <= 0 || params.stickySpeed <= 0) return 0;
    float share = 1.0f - std::fabs(speed) / params.stickySpeed;
    return share > 0 ? surfaceGrip * params.grip * fz * share : 0.0f;
}

}  // namespace kd
