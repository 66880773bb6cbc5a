// Collider: the base of every collision shape attached to an object. It
// follows its object's world pose (position, rotation, lossy scale) and takes
// its layer from the object. A collider that is disabled, or whose object is
// inactive or destroyed, takes no part in queries, trigger reports or
// character movement.
//
// Trigger reports (OnTriggerEnter/Stay/Exit on every enabled component of
// both objects, with the other collider) are produced by PhysicsWorld for
// each overlapping pair in which at least one collider is a trigger; see
// PhysicsWorld.hpp for their order and for what ends an overlap.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class PhysicsWorld;

namespace detail {
struct PhysicsBody;
}

// World-space axis-aligned box.
struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Contains(Vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
  }
};

// What a collider describes, in its object's local space (before scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, TriangleMesh, ConvexHull };
  Kind kind = Kind::Box;
  Vec3 size{1, 1, 1};                           // box edges
  float radius = 0.5f;                          // sphere, capsule
  float height = 2.0f;                          // capsule, end to end, caps included
  int direction = 1;                            // capsule axis: 0 x, 1 y, 2 z
  bool upright = false;                         // capsule stays along world y whatever the rotation
  const std::vector<Vec3>* vertices = nullptr;  // meshes
  const std::vector<std::uint32_t>* indices = nullptr;  // triangle mesh, 3 per triangle
};

class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger reports overlaps and never blocks anything.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  // Shape centre in the object's local space.
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);

  // World bounds; empty (at the object's position) while not taking part.
  Bounds bounds() const;
  // Taking part in the physics world now.
  bool inWorld() const { return body_ != nullptr; }

  virtual ColliderShape shape() const = 0;

 protected:
  Collider() = default;
  Collider(Vec3 center, bool trigger) : isTrigger_(trigger), center_(center) {}
  // Subclasses call this after changing their shape.
  void ShapeChanged();
  // Sets one of a subclass's shape fields, then ShapeChanged.
  template <class T>
  void SetShapeField(T& field, T value) {
    field = value;
    ShapeChanged();
  }

  void Awake() final;
  void OnEnable() final;
  void OnDisable() final;
  // Colliders are what reports name; they never listen to them.
  void OnTriggerEnter(Collider&) final {}
  void OnTriggerStay(Collider&) final {}
  void OnTriggerExit(Collider&) final {}

 private:
  friend class PhysicsWorld;
  friend class CharacterController;
  PhysicsWorld* world_ = nullptr;
  detail::PhysicsBody* body_ = nullptr;
  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
};

}  // namespace engine
