// BodyRegistry: the PhysicsBody of every enabled collider, from enabling to
// the step after it is switched off, and the sync that keeps bodies on their
// transforms. A body's shape and pose are worked out when it is first used
// (a level's rooms are created, then moved into place, before any step).
// A body that moved in two steps becomes a moving one. Changed bodies are
// marked dirty for the next pair update. Internal to engine/physics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/BodyPool.hpp"
#include "engine/physics/BroadphaseTrees.hpp"
#include "engine/physics/PhysicsBody.hpp"
#include "engine/physics/ShapeCache.hpp"

namespace engine::detail {

class BodyRegistry {
 public:
  explicit BodyRegistry(BroadphaseTrees& trees) : trees_(trees) {}
  BodyRegistry(const BodyRegistry&) = delete;
  BodyRegistry& operator=(const BodyRegistry&) = delete;

  // A new body for `c`, waiting for its tree.
  PhysicsBody& Add(Collider& c);
  // Switches `b` off; it is freed after the step that reports its exits.
  void Remove(PhysicsBody& b);
  // Takes `b`'s trigger flag, shape and pose again.
  void Changed(PhysicsBody& b);

  // Shape extents and pose of a body added since its last use.
  void EnsurePosed(PhysicsBody& b);
  // Takes `b`'s pose from its transform, moved or not.
  void Repose(PhysicsBody& b);
  // Takes `b`'s pose from its transform if that moved since; returns whether it did.
  bool Follow(PhysicsBody& b);
  // Notes a move made outside a step's sync: dirty, and moving after two steps.
  void NoteMoved(PhysicsBody& b);
  void MarkDirty(PhysicsBody& b);

  // Every body whose transform, layer or shape changed since the last step
  // (every body when `markAll`) is marked dirty; every body is posed.
  void Sync(bool markAll = false);
  // Bodies enabled since the last step are often placed right after (a
  // template created, then positioned): queries look at those again.
  void SyncFresh();
  // Poses the bodies waiting for their tree and puts them in.
  void FlushPending();

  // A new step: bodies switched off before it are kept until FreeLeft.
  void BeginStep();
  // Frees the bodies switched off before the step now ending.
  void FreeLeft();

  // Live bodies, with null holes left by removals.
  const std::vector<PhysicsBody*>& bodies() const { return bodies_; }
  std::size_t liveCount() const { return bodies_.size() - holes_.size(); }
  const std::vector<PhysicsBody*>& dirty() const { return dirty_; }
  // The dirty bodies are clean again.
  void ClearDirty();

 private:
  void BuildShape(PhysicsBody& b);
  void UpdatePose(PhysicsBody& b);
  void CloseHoles();

  BroadphaseTrees& trees_;
  BodyPool pool_;
  ShapeCache shapes_;
  std::vector<PhysicsBody*> bodies_;   // null in holes left by removals
  std::vector<std::uint32_t> holes_;   // free slots of `bodies_`
  std::vector<PhysicsBody*> retired_;  // switched off since the step began
  std::vector<PhysicsBody*> leaving_;  // switched off before it
  std::vector<PhysicsBody*> dirty_;
  std::vector<PhysicsBody*> fresh_;  // enabled since the last step
  std::uint32_t nextSerial_ = 1;
  std::uint64_t step_ = 0;
};

}  // namespace engine::detail
