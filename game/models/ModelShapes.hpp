// Helpers the model families share: outlines extruded into prisms and
// transforms for MeshBuilder::SetTransform.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
class MeshBuilder;
}

namespace game {

// Convex outline in the xz plane (clockwise seen from above) extruded from y0 to y1.
void Extrude(engine::MeshBuilder& b, const std::vector<engine::Vec2>& outline, float y0, float y1);

// A turn of `degrees` about `axis` at `at`, then a scale.
engine::Mat4 Turn(engine::Vec3 at, float degrees, engine::Vec3 axis,
                  engine::Vec3 scale = engine::Vec3(1));

}  // namespace game
