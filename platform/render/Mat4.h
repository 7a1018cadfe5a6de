#pragma once
// A 4x4 matrix for drawing: column-major (element [col * 4 + row]), acting on column vectors, as
// OpenGL reads uniforms. Model and view matrices are built in the engine's axes; the camera's
// `glView` adds the z flip into OpenGL's right-handed eye space.

#include <cmath>

#include "platform/core/Math.h"

namespace kd {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    Vec4 operator*(Vec4 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
                at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
    }
    Vec3 transformPoint(Vec3 p) const {
        Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
        return {r.x, r.y, r.z};
    }
    Vec3 transformDirection(Vec3 d) const {
        Vec4 r = *this * Vec4{d.x, d.y, d.z, 0};
        return {r.x, r.y, r.z};
    }
    /// Determinant of the upper 3x3: negative when the matrix mirrors (turns the winding over).
    float det3() const {
        return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
               at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
               at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    }

    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
        Mat4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
        r.at(1, 0) = 2 * (xy + wz) * s.x;
        r.at(2, 0) = 2 * (xz - wy) * s.x;
        r.at(0, 1) = 2 * (xy - wz) * s.y;
        r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
        r.at(2, 1) = 2 * (yz + wx) * s.y;
        r.at(0, 2) = 2 * (xz + wy) * s.z;
        r.at(1, 2) = 2 * (yz - wx) * s.z;
        r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    /// The inverse of a rotation and translation (no scale): world -> the pose's own axes.
    static Mat4 inverseRigid(Vec3 t, Quat q) {
        Quat qi = q.inverse();
        Vec3 ti = qi * (-t);
        return trs(ti, qi, Vec3::one());
    }
    static Mat4 scale(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    /// OpenGL's perspective projection: vertical field of view in degrees, eye space looking
    /// down -z, depth mapped to -1..1 between `nearZ` and `farZ` (metres, both positive).
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        Mat4 r;
        float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }
    /// The normal matrix's upper 3x3 (inverse transpose), as nine floats column-major.
    void normalMatrix(float out[9]) const {
        float a = at(0, 0), b = at(0, 1), c = at(0, 2);
        float d = at(1, 0), e = at(1, 1), f = at(1, 2);
        float g = at(2, 0), h = at(2, 1), i = at(2, 2);
        float det = det3();
        float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
        // Inverse transpose = cofactor matrix / det; out[col * 3 + row] = cofactor(row, col).
        out[0] = (e * i - f * h) * inv;
        out[1] = (c * h - b * i) * inv;
        out[2] = (b * f - c * e) * inv;
        out[3] = (f * g - d * i) * inv;
        out[4] = (a * i - c * g) * inv;
        out[5] = (c * d - a * f) * inv;
        out[6] = (d * h - e * g) * inv;
        out[7] = (b * g - a * h) * inv;
        out[8] = (a * e - b * d) * inv;
    }
};

}  // namespace kd
