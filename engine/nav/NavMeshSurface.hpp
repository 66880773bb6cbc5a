// NavMeshSurface: builds the scene's navigation mesh on request. Build()
// gathers the walkable floors and the solid obstacles (see
// NavColliderGeometry), adds `extraGeometry`, builds the mesh with Recast
// and hands it to the scene's NavWorld, whose agents move over to it.
#pragma once

#include <memory>

#include "engine/core/Component.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshBuildSettings.hpp"

namespace engine {

class NavMesh;

enum class NavCollect : unsigned char {
  Scene,     // every collider of the scene
  Children,  // colliders of this object and its descendants
};

class NavMeshSurface final : public Component {
 public:
  NavMeshBuildSettings settings;
  NavCollect collect = NavCollect::Scene;
  // Geometry given by code, built along with the gathered colliders.
  NavGeometry extraGeometry;

  // Builds the mesh now and makes it the scene's; returns when it is
  // complete. On failure (one error line) the previous mesh stays.
  bool Build();
  // Takes this surface's mesh out of the scene.
  void RemoveData();
  // The mesh last built, or nullptr.
  const NavMesh* navMesh() const { return mesh_.get(); }

 protected:
  void OnDestroy() override { RemoveData(); }

 private:
  std::shared_ptr<NavMesh> mesh_;
};

}  // namespace engine
