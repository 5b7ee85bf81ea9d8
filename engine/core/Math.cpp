/*
 * Implements colour blending, rotation conversions, tolerance comparisons and angle wrapping on
 * the engine's value types. Euler and EulerAngles are a pair: the matrix elements read by the
 * second follow from the multiplication order in the first, so the two must change together.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat RotationZ(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)); }

Quat Euler(const Vec3& d) {
    const Quat qx = glm::angleAxis(glm::radians(d.x), Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(glm::radians(d.y), Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(glm::radians(d.z), Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 EulerAngles(const Quat& q) {
    // Inverse of Euler(): q = qy * qx * qz.
    const glm::mat3 m = glm::mat3_cast(q);
    // glm indexes by column, then row. For this order the element is -sin(x).
    const float sx = -m[2][1];  // row 1, column 2 of the rotation matrix
    float x, y, z;
    if (std::fabs(sx) < 0.9999999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at ±90 degrees, y and z turn about the same axis, so z is fixed at 0 and y takes
        // the whole turn: (90, 30, 10) comes back as (90, 20, 0).
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // `up` parallel to `forward` gives a zero cross product, so x stands in for it, then -z if
    // `forward` lies along x too. `forward` itself must not be zero.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(1, 0, 0), f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, -1), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

bool NearlyEqual(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

bool NearlyEqual(const Color& a, const Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

float WrapDegrees(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 after the addition and must become 0.
    if (w >= 360.0f) w -= 360.0f;
    return w;
}

float DeltaAngle(float from, float to) {
    float d = WrapDegrees(to - from);
    // From 350 to 10 gives 20; from 10 to 350 wraps to 340, then becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace engine
