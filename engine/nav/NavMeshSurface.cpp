/*
 * Turns colliders and extra geometry into a mesh owned jointly by this surface and the scene's
 * NavWorld.
 */
#include "engine/nav/NavMeshSurface.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavColliderGeometry.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavWorld.hpp"

namespace engine {

bool NavMeshSurface::Build() {
  NavGeometry geometry;
  GatherColliderGeometry(scene(), collect == NavCollect::Children ? &transform() : nullptr,
                         settings, geometry);
  geometry.Append(extraGeometry);
  std::shared_ptr<NavMesh> mesh = BuildNavMesh(geometry, settings);
  // Leaves before mesh_ or the world changes, so agents keep walking the old mesh.
  if (!mesh) return false;
  mesh_ = std::move(mesh);
  scene().GetSystem<NavWorld>().SetMesh(mesh_);
  return true;
}

void NavMeshSurface::RemoveData() {
  if (!mesh_) return;
  // Another surface may have set its mesh since, so the world is cleared only while it still holds
  // this one.
  if (NavWorld* world = scene().FindSystem<NavWorld>(); world && world->mesh() == mesh_)
    world->SetMesh(nullptr);
  mesh_.reset();
}

}  // namespace engine
