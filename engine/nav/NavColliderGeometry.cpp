#include "engine/nav/NavColliderGeometry.hpp"

namespace engine {

// The scene has no collider components until the physics module lands; the
// walkable and obstacle geometry then comes from BoxCollider, SphereCollider,
// CapsuleCollider and MeshCollider through NavGeometry's shapes.
void GatherColliderGeometry(Scene& /*scene*/, const Transform* /*root*/, const NavMeshBuildSettings& /*settings*/,
                            NavGeometry& /*out*/) {}

}  // namespace engine
