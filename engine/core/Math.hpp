// Vector and rotation types of the engine, and the conventions they follow:
// a left-handed world with x right, y up, z forward. A positive turn about y
// goes from +z toward +x (clockwise seen from above). Euler angles are in
// degrees and applied z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
}  // namespace vec3

inline Quat QuatIdentity() { return Quat(1, 0, 0, 0); }

// Rotation of `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation from Euler angles in degrees: z first, then x, then y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler angles in degrees, each in [0, 360), such that Euler(result) == q.
Vec3 EulerAngles(Quat q);
// Rotation whose local +z points along `forward` with local +y as close to
// `up` as possible. A zero forward gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = vec3::up);
// Angle in degrees between two rotations.
float Angle(Quat a, Quat b);
// Angle in degrees between two vectors, in [0, 180].
float Angle(Vec3 a, Vec3 b);
// Signed angle in degrees from `from` to `to` about `axis`.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
// Rotates `from` toward `to` by at most `maxDegrees`.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Spherical interpolation, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);

// Moves `current` toward `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // clamped to [0, 1]; 0 when a == b
float Clamp01(float v);
// The same angle in degrees, in (-180, 180].
float WrapAngle(float degrees);
// Shortest difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
bool Approximately(float a, float b, float epsilon = 1e-5f);
// `v` with length at most `maxLength`.
Vec3 ClampMagnitude(Vec3 v, float maxLength);
// Normalised `v`, or zero for a (near) zero vector.
Vec3 SafeNormalize(Vec3 v);

}  // namespace engine
