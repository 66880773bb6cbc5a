// Helpers the model families share: outlines extruded into prisms,
// transforms for MeshBuilder::SetTransform, and registration by name.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine {
class MeshBuilder;
struct MeshData;
}  // namespace engine

namespace game {

// Convex outline in the xz plane (clockwise seen from above) extruded from y0 to y1.
void Extrude(engine::MeshBuilder& b, const std::vector<engine::Vec2>& outline, float y0, float y1);

// A turn of `degrees` about `axis` at `at`, then a scale.
engine::Mat4 Turn(engine::Vec3 at, float degrees, engine::Vec3 axis,
                  engine::Vec3 scale = engine::Vec3(1));

// A model built by a function, registered under `name`.
struct NamedModel {
  const char* name;
  engine::MeshData (*build)();
};
// Registers each model in engine::MeshCatalogue (again, if called again).
void RegisterModels(std::initializer_list<NamedModel> models);

}  // namespace game
