// SightFan: a guard's sight fan on the floor, drawn as what the guard can
// see. Rays fan out across the cone from the eye's plan position, each cut
// where it first meets a collider of the layers that block sight, at most
// `_range` long; where neighbouring rays end on different surfaces (a door
// post, a corner) more rays find the edge. The rays run level with the
// floor `_rayHeight` above the fan's object (the guard's feet): a target
// standing just past the first wall is hidden from the eye, however high
// the eye is.
//
// The rays are cast again at most every `_refreshInterval` seconds of game
// time while the eye moves or turns (sooner after a large move or turn),
// when the fan shows again and when a wall breaks; a still guard casts
// nothing. The mesh lies in the frame of the object the fan is on (the
// rig's "VisionCone", whatever its scale), so between casts it turns and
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
  float _rayHeight = 0.3f;               // above the fan's object, below any wall's top
  float _raySpacing = 2.5f;              // degrees between the first rays
  float _refreshInterval = 0.1f;         // seconds between casts of a moving guard

  // Casts the rays now and rebuilds the mesh.
  void Refresh();
  // The rays of the last cast, left to right (by angle); one lies on the axis.
  const std::vector<Ray>& rays() const { return rays_; }
  const engine::Mesh& mesh() const { return mesh_.mesh(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Hit {
    Ray ray;
    bool hit = false;
    engine::Vec3 point{0, 0, 0}, normal{0, 0, 0};
  };
  struct Pose {
    engine::Vec3 origin{0, 0, 0};  // where the rays start
    engine::Vec3 axis{0, 0, 1};    // levelled, unit length
  };
  Pose CurrentPose() const;
  Hit Cast(const Pose& pose, float angle) const;
  // Appends the rays between `a` and `b` that find the edge between them.
  void Refine(const Pose& pose, const Hit& a, const Hit& b, int depth);
  void Rebuild(const Pose& pose);

  engine::DynamicMesh mesh_{"SightFan"};
  std::vector<Ray> rays_;
  std::vector<Hit> hits_;
  Pose cast_;               // the pose of the last cast
  float sinceCast_ = 0;     // seconds
  bool due_ = true;         // cast at the next LateUpdate
  bool wallsChanged_ = false;
  engine::Subscription wallBreak_;
};

}  // namespace game
