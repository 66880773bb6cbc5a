// NavMeshBuildSettings: what a navigation mesh is built for (the agent's
// size and reach) and how finely (the voxel grid Recast works on).
#pragma once

#include <cstdint>

namespace engine {

enum class NavPartition : std::uint8_t {
  Watershed,  // best polygons, slowest
  Monotone,   // fastest; long thin polygons
  Layers,     // in between
};

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;     // world units; the mesh keeps this far from obstacles
  float agentHeight = 2.0f;     // world units; lower ceilings are not walkable
  float agentClimb = 0.4f;      // world units; the highest step an agent walks up
  float agentMaxSlope = 45.0f;  // degrees; steeper floors are not walkable
  float cellSize = 0.15f;       // world units; horizontal voxel size
  float cellHeight = 0.1f;      // world units; vertical voxel size
  int tileSize = 64;            // voxels along a tile's side
  float minRegionArea = 0.5f;   // square world units; smaller islands are dropped
  float maxEdgeLength = 12.0f;  // world units; longer polygon edges are split
  float maxEdgeError = 1.3f;    // voxels; how far a contour may stray from the border
  NavPartition partition = NavPartition::Watershed;
  std::uint32_t walkableLayers = ~0u;  // physics layers whose colliders are floors
  std::uint32_t obstacleLayers = ~0u;  // physics layers whose solid colliders carve the mesh
  int maxThreads = 0;                  // worker threads building tiles; 0: one per core, at most 8
};

}  // namespace engine
