/*
 * Sorts bodies into trees by kind and layer, with a bit mask per kind so that walks skip empty
 * trees. New bodies wait in a list until Flush, which needs their boxes worked out. After that
 * MoveLeaf follows a changed box within the same tree, and Retree changes trees when the trigger
 * flag, the moving flag or the layer does. Optimize flushes first, then clears out dead leaves and
 * rebuilds worn static trees.
 */
#include "engine/physics/BroadphaseTrees.hpp"

namespace engine::detail {

namespace {

// Leaves of moving bodies are this much larger than the body on each side,
// so that small moves leave the tree alone.
constexpr float kFatMargin = 0.05f;

// Tree 70, for example, is kind 2, layer 6.
bool IsMovingTree(int index) {
  return BroadphaseTrees::IsMovingKind(index / 32);
}

// The box a body's leaf gets: fattened for moving bodies.
Aabb LeafBox(const PhysicsBody& b, int tree) {
  if (!IsMovingTree(tree)) return b.box;
  const Vec3 m(kFatMargin);
  return {b.box.min - m, b.box.max + m};
}

}  // namespace

void BroadphaseTrees::Joined(Tree& t, PhysicsBody& b, int index) {
  b.tree = std::int16_t(index);
  // The bit is set as the size goes from 0 to 1, and Remove clears it when the size is back to 0.
  if (t.size++ == 0) occupied_[index / 32] |= 1u << (index % 32);
  ++t.insertsSinceOptimize;
}

void BroadphaseTrees::Insert(PhysicsBody& b) {
  const int index = TreeFor(b);
  Tree& t = trees_[index];
  b.leaf = t.tree.Insert(&b, LeafBox(b, index));
  Joined(t, b, index);
}

void BroadphaseTrees::Queue(PhysicsBody& b) {
  b.pending = true;
  b.pendingIndex = std::uint32_t(pending_.size());
  pending_.push_back(&b);
}

void BroadphaseTrees::Remove(PhysicsBody& b) {
  if (b.pending) {
    // The last entry fills the gap and takes over its index, so removal needs no search; this also
    // holds when `b` is the last entry itself.
    PhysicsBody* last = pending_.back();
    pending_[b.pendingIndex] = last;
    last->pendingIndex = b.pendingIndex;
    pending_.pop_back();
    b.pending = false;
  }
  if (b.tree < 0) return;
  Tree& t = trees_[b.tree];
  // Killed, not unlinked: a removal costs no walk through the tree, and a
  // tree with many dead leaves is rebuilt (see Purge).
  t.tree.Kill(b.leaf);
  ++killed_;
  if (--t.size == 0) {
    occupied_[b.tree / 32] &= ~(1u << (b.tree % 32));
    t.tree.Clear();
  }
  b.tree = -1;
  b.leaf = AabbTree::kNull;
}

void BroadphaseTrees::Retree(PhysicsBody& b) {
  if (b.pending || b.tree == TreeFor(b)) return;  // a pending body takes its tree when flushed
  Remove(b);
  Insert(b);
}

void BroadphaseTrees::MoveLeaf(PhysicsBody& b) {
  if (b.tree < 0) return;
  Tree& t = trees_[b.tree];
  // A fattened leaf stays while the body's true box is still inside it.
  if (IsMovingTree(b.tree) && t.tree.Fits(b.leaf, b.box)) return;
  if (!IsMovingTree(b.tree)) {
    const Aabb& old = t.tree.node(b.leaf).box;
    if (old.min == b.box.min && old.max == b.box.max) return;
  }
  t.tree.Remove(b.leaf);
  b.leaf = t.tree.Insert(&b, LeafBox(b, b.tree));
}

void BroadphaseTrees::Flush() {
  if (pending_.empty()) return;
  for (PhysicsBody* b : pending_) {
    b->pending = false;
    flushScratch_[TreeFor(*b)].push_back(b);
  }
  pending_.clear();
  for (int i = 0; i < kTreeCount; ++i) {
    std::vector<PhysicsBody*>& batch = flushScratch_[i];
    if (batch.empty()) continue;
    Tree& t = trees_[i];
    if (batch.size() < kBulkBatch) {
      for (PhysicsBody* b : batch) Insert(*b);
    } else {
      // Room for the live leaves and the new ones: 100 leaves with 20 dead and a batch of 70
      // reserve 150.
      t.tree.Reserve(t.tree.leafCount() - t.tree.deadCount() + batch.size());
      for (PhysicsBody* b : batch) {
        b->leaf = t.tree.CreateLeaf(b, LeafBox(*b, i));
        Joined(t, *b, i);
      }
      t.tree.Rebuild();
      t.insertsSinceOptimize = 0;
    }
    batch.clear();
  }
}

void BroadphaseTrees::Purge() {
  if (killed_ < 64) return;
  killed_ = 0;
  for (int kind = 0; kind < kKindCount; ++kind) {
    ForTrees(kind, ~0u, [&](int, Tree& t) {
      const std::size_t dead = t.tree.deadCount();
      // 64 dead leaves out of 256 are enough to compact, 64 out of 300 are not. What remains dead
      // is counted into killed_ again.
      if (dead >= 64 && dead * 4 >= t.tree.leafCount()) t.tree.Compact();
      killed_ += t.tree.deadCount();
    });
  }
}

void BroadphaseTrees::Optimize() {
  Flush();
  Purge();
  for (int kind : {int(kSolidStatic), int(kTriggerStatic)}) {
    ForTrees(kind, ~0u, [&](int, Tree& t) {
      // A tree of 1000 bodies is rebuilt after 100 insertions, one of 200 after 64.
      if (t.insertsSinceOptimize < 64 || t.insertsSinceOptimize * 10 < t.size) return;
      t.tree.Rebuild();
      t.insertsSinceOptimize = 0;
    });
  }
}

std::size_t BroadphaseTrees::movingCount() {
  std::size_t n = 0;
  for (int kind : {int(kSolidMoving), int(kTriggerMoving)}) {
    ForTrees(kind, ~0u, [&](int, const Tree& t) { n += t.size; });
  }
  return n;
}

}  // namespace engine::detail
