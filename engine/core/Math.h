#pragma once
// The engine's value types. Angles are degrees at the API; glm does the maths.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear colour, four floats on a 0..1 scale.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// Component-wise interpolation; t is not clamped.
Color Lerp(const Color& a, const Color& b, float t);

/// Rotation of `degrees` about the z axis (counter-clockwise seen from the camera).
Quat RotationZ(float degrees);
/// Rotation from Euler angles in degrees, applied z, then x, then y (the editor's convention).
Quat Euler(const Vec3& degrees);
/// Euler angles in degrees, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
/// Rotation that turns the +z axis onto `forward`, keeping `up` as close to +y as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

/// True when the sum of squared differences is below 1e-10 (the game's notion of "same place").
bool NearlyEqual(const Vec3& a, const Vec3& b);
bool NearlyEqual(const Color& a, const Color& b);

/// Angle in [0, 360) equivalent to `degrees`.
float WrapDegrees(float degrees);
/// Smallest signed difference `to - from` in degrees, in (-180, 180].
float DeltaAngle(float from, float to);

}  // namespace engine
