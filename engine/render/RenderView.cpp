/*
 * Turns a view into matrices and tests boxes against the planes taken from their product. World
 * bounds from TransformBounds are in the centre and half-size form that Frustum::Intersects
 * expects.
 */
#include "engine/render/RenderView.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Mat4 ViewMatrix(const RenderView& view) {
  const Mat4 camera = glm::translate(Mat4(1.0f), view.position) * glm::mat4_cast(view.rotation);
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(camera);
}

Mat4 ProjectionMatrix(const RenderView& view, float aspect) {
  const float fov = std::clamp(view.fieldOfView, 1.0f, 179.0f) * kDeg2Rad;
  return glm::perspective(fov, aspect > 0 ? aspect : 1.0f, view.nearClip, view.farClip);
}

Frustum::Frustum(const Mat4& m) {
  // Gribb and Hartmann: rows of the matrix combined.
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // Dividing by the normal's length makes plane results true distances, comparable with a box's
  // extent.
  for (Vec4& p : planes_) p /= glm::length(Vec3(p));
}

bool Frustum::Intersects(Vec3 c, Vec3 h) const {
  for (const Vec4& p : planes_) {
    const Vec3 n(p);
    // The box's reach along the normal; it is outside once even its nearest corner lies behind one
    // plane.
    const float r = h.x * std::abs(n.x) + h.y * std::abs(n.y) + h.z * std::abs(n.z);
    if (glm::dot(n, c) + p.w + r < 0) return false;
  }
  return true;
}

void TransformBounds(const Mat4& m, Vec3 lo, Vec3 hi, Vec3& center, Vec3& halfSize) {
  const Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
  center = Vec3(m * Vec4(c, 1));
  for (int i = 0; i < 3; ++i) {
    // Absolute values add up each axis's reach, so a rotated box stays enclosed.
    halfSize[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
  }
}

}  // namespace engine
