// RenderView: the point of view a frame is drawn from (in world space, the
// engine's left-handed frame) and the matrices the renderer derives from it.
#pragma once

#include <array>

#include "engine/core/Math.hpp"

namespace engine {

struct RenderView {
  Vec3 position{0, 10, -10};
  Quat rotation{1, 0, 0, 0};  // looks along its local +z
  float fieldOfView = 60;     // vertical, degrees
  float nearClip = 0.3f;      // units
  float farClip = 150;        // units
};

// World to OpenGL eye space: the inverse camera pose followed by the z flip
// into OpenGL's right-handed frame.
Mat4 ViewMatrix(const RenderView& view);
// OpenGL projection for the view at `aspect` (width / height).
Mat4 ProjectionMatrix(const RenderView& view, float aspect);

// The six planes (inside where dot(n, p) + d >= 0) of a world-to-clip matrix.
class Frustum {
 public:
  explicit Frustum(const Mat4& viewProjection);
  // An axis-aligned box (centre and half size) lies at least partly inside.
  bool Intersects(Vec3 center, Vec3 halfSize) const;

 private:
  std::array<Vec4, 6> planes_;
};

// The world-space box around a local box moved by `m` (centre, half size).
void TransformBounds(const Mat4& m, Vec3 localMin, Vec3 localMax, Vec3& center, Vec3& halfSize);

}  // namespace engine
