// BroadphaseTrees: the world's AabbTrees, one per kind of body (static or
// moving, solid or trigger) and layer. Moving bodies get leaves fattened by
// kFatMargin so that small moves leave the tree alone. Bodies enabled
// between two tree uses wait in a pending list and go in by batch (Flush).
// Removed leaves are killed, and a tree with many dead ones compacted
// (Purge). Internal to engine/physics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/AabbTree.hpp"
#include "engine/physics/PhysicsBody.hpp"

namespace engine::detail {

// Tree kinds: tree index = kind * 32 + layer.
enum TreeKind {
  kSolidStatic = 0,
  kSolidMoving = 1,
  kTriggerStatic = 2,
  kTriggerMoving = 3,
  kKindCount = 4
};
inline constexpr int kTreeCount = kKindCount * 32;

class BroadphaseTrees {
 public:
  struct Tree {
    AabbTree tree;
    std::size_t size = 0;
    std::size_t insertsSinceOptimize = 0;
  };

  static bool IsMovingKind(int kind) { return kind == kSolidMoving || kind == kTriggerMoving; }
  // The tree a body belongs in now.
  static int TreeFor(const PhysicsBody& b) {
    return ((b.trigger ? kTriggerStatic : kSolidStatic) + (b.moving ? 1 : 0)) * 32 + b.layer;
  }

  // Calls f(tree index, Tree&) for the non-empty trees of `kind` on `layers`.
  template <class F>
  void ForTrees(int kind, std::uint32_t layers, F&& f) {
    for (std::uint32_t bits = occupied_[kind] & layers; bits; bits &= bits - 1) {
      const int index = kind * 32 + __builtin_ctz(bits);
      f(index, trees_[index]);
    }
  }
  // Calls f(PhysicsBody&) for every solid body whose box overlaps `box`; f
  // returns false to stop.
  template <class F>
  void ForSolids(const Aabb& box, F&& f) {
    bool more = true;
    for (int kind : {int(kSolidStatic), int(kSolidMoving)}) {
      ForTrees(kind, ~0u, [&](int, Tree& t) {
        if (!more) return;
        t.tree.Query(box, [&](PhysicsBody* b) {
          if (b->box.Overlaps(box)) more = f(*b);
          return more;
        });
      });
    }
  }

  // Queues a new body for its tree (see Flush).
  void Queue(PhysicsBody& b);
  // Takes `b` out of its tree or the queue.
  void Remove(PhysicsBody& b);
  // Moves `b` to the tree it belongs in now (kind or layer changed).
  void Retree(PhysicsBody& b);
  // Updates `b`'s leaf after its box changed.
  void MoveLeaf(PhysicsBody& b);

  // Bodies waiting for their tree; Flush needs them posed.
  const std::vector<PhysicsBody*>& pending() const { return pending_; }
  // Puts the pending bodies into their trees: leaf by leaf for a small
  // batch, else by rebuilding the tree (a level's start adds tens of
  // thousands).
  void Flush();
  // Unlinks the dead leaves of trees in which a quarter of them are dead.
  void Purge();
  // Purges, and rebuilds static trees that took many insertions since their
  // last build.
  void Optimize();

  // Bodies in the moving trees.
  std::size_t movingCount();

 private:
  static constexpr std::size_t kBulkBatch = 64;

  void Insert(PhysicsBody& b);
  void Joined(Tree& t, PhysicsBody& b, int index);

  Tree trees_[kTreeCount];
  std::uint32_t occupied_[kKindCount] = {};  // per kind: layers whose tree is not empty
  std::size_t killed_ = 0;                   // dead leaves in the trees, roughly (see Purge)
  std::vector<PhysicsBody*> pending_;
  std::vector<PhysicsBody*> flushScratch_[kTreeCount];
};

}  // namespace engine::detail
