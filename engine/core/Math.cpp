/*
 * Implements rotation, angle and interpolation helpers over glm as free functions without state.
 * Angles come in and go out in degrees and turn into radians only around the trigonometric calls.
 * Near-zero lengths are caught by small thresholds before a division, so a zero axis or forward
 * gives a fixed result instead of NaN.
 */
#include "engine/core/Math.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (len < 1e-12f) return QuatIdentity();
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat Euler(Vec3 d) {
  const Quat qx = glm::angleAxis(d.x * kDeg2Rad, vec3::right);
  const Quat qy = glm::angleAxis(d.y * kDeg2Rad, vec3::up);
  const Quat qz = glm::angleAxis(d.z * kDeg2Rad, vec3::forward);
  // The rightmost factor acts on a vector first, and EulerAngles takes its matrix entries from
  // this same order.
  return qy * qx * qz;
}

namespace {
float Positive(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative remainder such as -1e-6 plus 360 rounds to 360.0f, which lies outside [0,
  // 360).
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Vec3 EulerAngles(Quat q) {
  // R = Ry * Rx * Rz; m[c][r] is column c, row r.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // The entry equals -sin(x) for this order; rounding can push it just past 1, where asin would
  // give NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Positive(x * kRad2Deg), Positive(y * kRad2Deg), Positive(z * kRad2Deg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float flen = glm::length(forward);
  if (flen < 1e-12f) return QuatIdentity();
  const Vec3 z = forward / flen;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Up parallel to forward: pick any perpendicular right axis.
    x = glm::cross(std::abs(z.y) < 0.9f ? vec3::up : vec3::right, z);
  }
  x = glm::normalize(x);
  // Both inputs are perpendicular and of unit length, so y needs no normalising.
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Angle(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Near 1 acos magnifies rounding, so rotations less than about 0.16 degrees apart count as
  // equal.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(Vec3 a, Vec3 b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float unsignedAngle = Angle(from, to);
  const float sign = glm::dot(axis, glm::cross(from, to)) < 0 ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0) return to;
  // With 90 degrees between them and a limit of 30, t is 1/3.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  // The zero test matters for a negative maxDelta, which would otherwise lead to a division by
  // zero.
  if (dist <= maxDelta || dist == 0) return target;
  return current + d / dist * maxDelta;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

// Gives -170 for 190 and 180 for -180, as the lower end is excluded.
float WrapAngle(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r <= -180.0f) r += 360.0f;
  if (r > 180.0f) r -= 360.0f;
  return r;
}

float DeltaAngle(float current, float target) { return WrapAngle(target - current); }

bool Approximately(float a, float b, float epsilon) { return std::abs(a - b) <= epsilon; }

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
  const float len = glm::length(v);
  return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

Vec3 SafeNormalize(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-9f ? v / len : vec3::zero;
}

}  // namespace engine
