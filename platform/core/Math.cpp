/*
 * Builds, converts and blends rotations held as quaternions. Euler angles and look directions go
 * through rotation matrix entries whose columns are the turned axes. Slerp and angle expect unit
 * quaternions, since they read the dot product as a cosine.
 */
#include "platform/core/Math.h"

#include <algorithm>

namespace kd {

// A quaternion holds the half angle: 90 degrees about (0, 1, 0) gives h = 45 degrees and the
// result (0, 0.707, 0, 0.707).
Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
    // Applied Z first, then X, then Y: q = qy * qx * qz.
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) *
           angleAxis(d.z, Vec3::forward());
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // A length near zero has no direction to keep, and dividing by it would give infinities or
    // NaN.
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix entries of R = Ry * Rx * Rz that the decomposition needs.
    float m12 = 2 * (q.y * q.z - q.w * q.x);  // -sin(pitch)
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    float sp = std::clamp(-m12, -1.0f, 1.0f);
    float pitch, yaw, roll;
    // This limit is a pitch of about 89.7 degrees. Beyond it cos(p) is nearly 0, so both arguments
    // of each atan2 below would be mostly rounding noise.
    if (std::fabs(sp) < 0.99999f) {
        pitch = std::asin(sp);
        float m02 = 2 * (q.x * q.z + q.w * q.y);      // cos(p) sin(y)
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);  // cos(p) cos(y)
        float m10 = 2 * (q.x * q.y + q.w * q.z);      // cos(p) sin(r)
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);  // cos(p) cos(r)
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: looking straight up or down, put everything into yaw.
        pitch = sp > 0 ? kPi / 2 : -kPi / 2;
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        yaw = std::atan2(-m20, m00);
        roll = 0;
    }
    return {math::wrapDegrees(pitch * kRad2Deg), math::wrapDegrees(yaw * kRad2Deg),
            math::wrapDegrees(roll * kRad2Deg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return identity();
    Vec3 r = Vec3::cross(up, f);
    // When up is parallel to forward the cross product vanishes, so another axis that cannot be
    // parallel to f stands in.
    if (r.sqrLength() < 1e-12f) r = Vec3::cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f);
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    // Columns r, u, f form the rotation matrix; convert to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch takes a square root for a component that is large enough to divide by; here s is
    // 4w, and for the identity tr = 3 gives s = 4 and w = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = math::clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping one makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) below approaches 0, so a straight blend, brought back to
    // unit length, replaces the division.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quat::angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, and the min keeps acos in its domain. A dot
    // product of 0.707 gives 2 * 45 = 90 degrees.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

}  // namespace kd
