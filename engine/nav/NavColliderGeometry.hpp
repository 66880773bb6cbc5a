// Gathers navigation geometry from the scene's colliders: the colliders of
// walkable layers give floors (their upward faces; a mesh's triangles face
// up when clockwise seen from above), the colliders of the other obstacle
// layers give obstacles. Triggers, disabled colliders, inactive objects and
// characters (CharacterController, objects with a NavMeshAgent) are left out.
#pragma once

#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshBuildSettings.hpp"

namespace engine {

class Scene;
class Transform;

// Appends the colliders under `root` (or the whole scene when nullptr) to `out`.
void GatherColliderGeometry(Scene& scene, const Transform* root,
                            const NavMeshBuildSettings& settings, NavGeometry& out);

}  // namespace engine
