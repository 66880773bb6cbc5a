// Gathers navigation geometry from the scene's colliders: the colliders of
// walkable layers give floors, the solid colliders of obstacle layers give
// obstacles; triggers and inactive objects are left out.
#pragma once

#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshBuildSettings.hpp"

namespace engine {

class Scene;
class Transform;

// Appends the colliders under `root` (or the whole scene when nullptr) to `out`.
void GatherColliderGeometry(Scene& scene, const Transform* root, const NavMeshBuildSettings& settings,
                            NavGeometry& out);

}  // namespace engine
