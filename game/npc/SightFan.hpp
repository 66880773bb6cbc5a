// SightFan: a guard's sight fan on the floor, drawn as what the guard can
// see. Rays fan out across the cone from the eye's plan position, each cut
// where it first meets a collider of the layers that block sight, at most
// `_range` long; where neighbouring rays end on different surfaces at
// different depths (a door post) more rays find the edge. A ray that meets
// no wall ends where the floor does (out through the maze's entrance). The
// rays run level with the floor `_rayHeight` above the fan's object (the
// guard's feet): a target standing just past the first wall is hidden from
// the eye, however high the eye is.
//
// Between the cone's two edge rays the rays keep fixed world directions,
// every `_raySpacing` degrees, and a guard that turns where it stands (a
// spinning sentry) casts only the directions its cone has not covered
// since it last moved. The fan is built again at most every
// `_refreshInterval` seconds of game time while the eye moves or turns,
// when the fan shows again and after a wall breaks; a still guard casts
// nothing. The mesh lies in the frame of the object the fan is on (the
// rig's "VisionCone", whatever its scale), so between builds it turns and
// walks with the guard. The object's MeshRenderer draws it in place of its
// model; its materials (the alarm colour) stay the renderer's.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {
class GameObject;
}

namespace game {

class SightFan : public engine::Component {
 public:
  struct Ray {
    float angle = 0;   // degrees from the cone's axis, positive clockwise seen from above
    float length = 0;  // world units along the floor
  };

  engine::Ref<engine::GameObject> _eye;  // designer: its forward, levelled, is the cone's axis
  float _halfAngle = 35;                 // designer: degrees either side of the axis, 0..180
  float _range = 4.5f;                   // designer: world units
  std::uint32_t _blockingLayers = 0;     // designer: what stops sight (walls)
  std::uint32_t _floorLayers = 0;        // designer: the floor the fan lies on (0: everywhere)
  float _rayHeight = 0.3f;               // above the fan's object, below any wall's top
  float _raySpacing = 4;                 // degrees between rays before edges are sought
  float _refreshInterval = 0.1f;         // seconds between builds of a moving guard

  // Builds the fan now from the eye's current place and facing.
  void Refresh();
  // The rays of the last build, left to right (by angle): the cone's edges
  // and the rays between.
  const std::vector<Ray>& rays() const { return rays_; }
  // How far the fan reaches `angle` degrees off the axis of the last build
  // (along its outline between rays); 0 outside the cone.
  float Reach(float angle) const;
  const engine::Mesh& mesh() const { return mesh_.mesh(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Hit {
    float yaw = 0;     // world direction, degrees clockwise from +z seen from above
    float length = 0;  // world units
    bool hit = false;
    bool cast = false;  // a cached direction holds a result
    engine::Vec3 point{0, 0, 0}, normal{0, 0, 0};
  };
  struct Pose {
    engine::Vec3 origin{0, 0, 0};  // where the rays start
    float yaw = 0;                 // of the cone's axis, degrees
  };
  // A fixed direction and the rays that find an edge between it and the next.
  struct Direction {
    Hit hit;
    bool refined = false;
    std::vector<Hit> toNext;  // their yaws counted from this direction's
  };
  Pose CurrentPose() const;
  Hit Cast(const Pose& pose, float yaw) const;
  float FloorReach(const Pose& pose, engine::Vec3 direction) const;
  // The fixed direction `k` (k x the spacing), cast once per place.
  Hit FixedHit(const Pose& pose, int k);
  // Appends to `out` the rays between `a` and `b` that find the edge between them.
  void Refine(const Pose& pose, const Hit& a, const Hit& b, int depth, std::vector<Hit>& out) const;
  // Appends the rays between fixed directions `k` and `k` + 1, sought once per place.
  void AppendBetween(const Pose& pose, int k);
  void Rebuild(const Pose& pose);

  engine::DynamicMesh mesh_{"SightFan"};
  std::vector<Ray> rays_;
  std::vector<Hit> hits_;
  std::vector<Direction> directions_;  // cast from directionsOrigin_
  engine::Vec3 directionsOrigin_{0, 0, 0};
  Pose built_;                   // the pose of the last build
  float sinceBuild_ = 0;         // seconds
  bool due_ = true;              // build at the next LateUpdate
  bool wallsChanged_ = false;
  engine::Subscription wallBreak_;
};

}  // namespace game
