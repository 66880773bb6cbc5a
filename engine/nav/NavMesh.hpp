// NavMesh: a built navigation mesh (Detour tiles) and the settings it was
// built with. Built by BuildNavMesh; shared by the scene's navigation world
// and the surface that built it.
#pragma once

#include <memory>

#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshBuildSettings.hpp"

class dtNavMesh;

namespace engine {

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  const NavMeshBuildSettings& settings() const { return settings_; }
  // Bounds of the input geometry.
  const NavBounds& bounds() const { return bounds_; }
  int tileCount() const;
  int polygonCount() const;
  int vertexCount() const;

  // Detour's mesh, for the module's own code.
  dtNavMesh* detour() const { return mesh_; }

 private:
  friend std::shared_ptr<NavMesh> BuildNavMesh(const NavGeometry&, const NavMeshBuildSettings&);
  NavMesh() = default;

  dtNavMesh* mesh_ = nullptr;
  NavMeshBuildSettings settings_;
  NavBounds bounds_;
};

// Builds a tiled navigation mesh from `geometry`, in parallel, and returns
// when it is complete. On bad settings, no walkable geometry or a failed
// library call: one error line and nullptr.
std::shared_ptr<NavMesh> BuildNavMesh(const NavGeometry& geometry,
                                      const NavMeshBuildSettings& settings);

}  // namespace engine
