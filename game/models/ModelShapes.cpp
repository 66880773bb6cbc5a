/*
 * Supplies the shared extrusion, transform and registration helpers for the model builders.
 */
#include "game/models/ModelShapes.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.hpp"
#include "engine/render/MeshBuilder.hpp"

namespace game {

using engine::MeshBuilder;
using engine::Vec2;
using engine::Vec3;

// Caps are triangle fans from the first point, hence the need for a convex outline. The lower cap
// swaps two corners to face down, and fewer than three points give no caps.
void Extrude(MeshBuilder& b, const std::vector<Vec2>& outline, float y0, float y1) {
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a = outline[i], c = outline[(i + 1) % n];
    b.AddQuad({a.x, y0, a.y}, {c.x, y0, c.y}, {c.x, y1, c.y}, {a.x, y1, a.y});
  }
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const Vec2 a = outline[0], c = outline[i], d = outline[i + 1];
    b.AddTriangle({a.x, y1, a.y}, {c.x, y1, c.y}, {d.x, y1, d.y});
    b.AddTriangle({a.x, y0, a.y}, {d.x, y0, d.y}, {c.x, y0, c.y});
  }
}

// Points are scaled first, then turned, then moved. With a z scale of 2, 90 degrees about y and
// `at` (1, 0, 0), the point (0, 0, 1) lands at (3, 0, 0).
engine::Mat4 Turn(Vec3 at, float degrees, Vec3 axis, Vec3 scale) {
  engine::Mat4 m = glm::translate(engine::Mat4(1.0f), at);
  m = glm::rotate(m, degrees * engine::kDeg2Rad, axis);
  return glm::scale(m, scale);
}

// Any direction at right angles to the axis `d` (a unit axis vector).

void RegisterModels(std::initializer_list<NamedModel> models) {
  for (const NamedModel& m : models) engine::MeshCatalogue::Register(m.name, m.build);
}

}  // namespace game
