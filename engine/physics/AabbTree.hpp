// AabbTree: a dynamic bounding-volume tree of axis-aligned boxes, the
// physics world's broadphase. Nodes live in one array with a free list
// (indices stay valid while the array grows). Leaves are inserted one by
// one at the sibling of least surface-area cost with AVL-style rotations
// on the way up, or the whole tree is rebuilt for a large batch: leaves
// radix-sorted along a Morton curve and split on its bits (on a maze
// its rays are as fast as after a binned surface-area build, which costs
// several times more). A leaf can be killed in O(1) (its body
// cleared; queries skip it) and is unlinked by Compact or Rebuild. Queries:
// boxes, rays (front to back), and every overlapping leaf pair within one
// tree or between two. Internal to engine/physics.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"

namespace engine::detail {

struct PhysicsBody;

struct Aabb {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  bool Contains(const Aabb& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && max.x >= o.max.x &&
           max.y >= o.max.y && max.z >= o.max.z;
  }
  float Area() const {
    const Vec3 e = max - min;
    return e.x * e.y + e.y * e.z + e.z * e.x;
  }
  static Aabb Union(const Aabb& a, const Aabb& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
  }
};

class AabbTree {
 public:
  static constexpr std::int32_t kNull = -1;
  struct RayEntry {
    std::int32_t node;
    float t;
  };

  struct Node {
    Aabb box;
    std::int32_t parent = kNull;
    std::int32_t height = 0;  // 0 for a leaf; -1 for a free node
    std::int32_t child[2] = {kNull, kNull};
    PhysicsBody* body = nullptr;  // leaves
    bool leaf() const { return child[0] == kNull; }
  };

  // A new leaf for `body` with box `box`; returns its node.
  std::int32_t Insert(PhysicsBody* body, const Aabb& box);
  void Remove(std::int32_t leaf);
  // Clears a leaf's body: queries skip it until the next Rebuild drops it.
  void Kill(std::int32_t leaf) {
    nodes_[std::size_t(leaf)].body = nullptr;
    ++dead_;
  }
  std::size_t deadCount() const { return dead_; }
  // A new leaf not linked into the tree yet (see Rebuild).
  std::int32_t CreateLeaf(PhysicsBody* body, const Aabb& box);
  // Rebuilds the tree over its live leaves, linked or not.
  void Rebuild();
  // Unlinks the killed leaves, keeping the rest of the tree's shape.
  void Compact();
  // Room for `leaves` leaves and their parents.
  void Reserve(std::size_t leaves) { nodes_.reserve(2 * leaves); }
  void Clear();

  const Node& node(std::int32_t i) const { return nodes_[std::size_t(i)]; }
  std::int32_t root() const { return root_; }
  std::size_t leafCount() const { return leaves_; }  // killed ones included
  // Whether a leaf's box holds `box` (a moved body whose fattened leaf
  // still holds it stays where it is).
  bool Fits(std::int32_t leaf, const Aabb& box) const {
    return nodes_[std::size_t(leaf)].box.Contains(box);
  }

  // Calls f(PhysicsBody*) for every leaf whose box overlaps `box`; f returns
  // false to stop.
  template <class F>
  void Query(const Aabb& box, F&& f) const {
    if (root_ == kNull) return;
    SmallStack<std::int32_t> stack;
    stack.push(root_);
    while (!stack.empty()) {
      const Node& n = nodes_[std::size_t(stack.pop())];
      if (!n.box.Overlaps(box)) continue;
      if (n.leaf()) {
        if (n.body && !f(n.body)) return;
      } else {
        stack.push(n.child[0]);
        stack.push(n.child[1]);
      }
    }
  }

  // Leaves whose boxes the ray o + t d (t in 0..tmax, inv = 1/d per axis)
  // meets, nearest box first. f(PhysicsBody*, float& tmax) may shorten tmax.
  template <class F>
  void Ray(Vec3 o, Vec3 inv, float& tmax, F&& f) const {
    if (root_ == kNull) return;
    SmallStack<RayEntry> stack;
    float t = 0;
    if (!RayBox(o, inv, nodes_[std::size_t(root_)].box, tmax, t)) return;
    stack.push({root_, t});
    while (!stack.empty()) {
      const RayEntry e = stack.pop();
      if (e.t > tmax) continue;
      const Node& n = nodes_[std::size_t(e.node)];
      if (n.leaf()) {
        if (n.body) f(n.body, tmax);
        continue;
      }
      float t0 = 0, t1 = 0;
      const bool h0 = RayBox(o, inv, nodes_[std::size_t(n.child[0])].box, tmax, t0);
      const bool h1 = RayBox(o, inv, nodes_[std::size_t(n.child[1])].box, tmax, t1);
      // Nearer child on top.
      if (h0 && h1) {
        if (t0 < t1) {
          stack.push({n.child[1], t1});
          stack.push({n.child[0], t0});
        } else {
          stack.push({n.child[0], t0});
          stack.push({n.child[1], t1});
        }
      } else if (h0) {
        stack.push({n.child[0], t0});
      } else if (h1) {
        stack.push({n.child[1], t1});
      }
    }
  }

  // Every pair of distinct leaves of this tree whose boxes overlap, once.
  template <class F>
  void SelfPairs(F&& f) const {
    if (root_ == kNull) return;
    std::vector<std::int32_t>& stack = pairStack_;
    stack.clear();
    stack.push_back(root_);
    stack.push_back(root_);
    Walk(*this, stack, f);
  }

  // Every pair (leaf of this tree, leaf of `other`) whose boxes overlap.
  template <class F>
  void CrossPairs(const AabbTree& other, F&& f) const {
    if (root_ == kNull || other.root_ == kNull) return;
    std::vector<std::int32_t>& stack = pairStack_;
    stack.clear();
    stack.push_back(root_);
    stack.push_back(other.root_);
    Walk(other, stack, f);
  }

  static bool RayBox(Vec3 o, Vec3 inv, const Aabb& b, float tmax, float& tEntry) {
    float t0 = 0, t1 = tmax;
    for (int i = 0; i < 3; ++i) {
      float a = (b.min[i] - o[i]) * inv[i];
      float c = (b.max[i] - o[i]) * inv[i];
      if (a > c) std::swap(a, c);
      t0 = std::max(t0, a);
      t1 = std::min(t1, c);
      if (t0 > t1) return false;
    }
    tEntry = t0;
    return true;
  }

 private:
  // A traversal stack on the C++ stack, moving to the heap if it ever
  // outgrows its 64 entries.
  template <class T>
  class SmallStack {
   public:
    SmallStack() = default;
    SmallStack(const SmallStack&) = delete;
    SmallStack& operator=(const SmallStack&) = delete;
    void push(const T& v) {
      if (size_ == capacity_) Grow();
      data_[size_++] = v;
    }
    T pop() { return data_[--size_]; }
    bool empty() const { return size_ == 0; }

   private:
    void Grow() {
      if (data_ == inline_) heap_.assign(inline_, inline_ + size_);
      heap_.resize(capacity_ * 2);
      data_ = heap_.data();
      capacity_ = heap_.size();
    }
    T inline_[64];
    std::vector<T> heap_;
    T* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 64;
  };

  // Pairs of nodes (a of this tree, b of `other`) on `stack`; within one
  // tree a pair (n, n) stands for the pairs under n.
  template <class F>
  void Walk(const AabbTree& other, std::vector<std::int32_t>& stack, F& f) const {
    const bool self = &other == this;
    while (!stack.empty()) {
      const std::int32_t ib = stack.back();
      stack.pop_back();
      const std::int32_t ia = stack.back();
      stack.pop_back();
      const Node& a = nodes_[std::size_t(ia)];
      const Node& b = other.nodes_[std::size_t(ib)];
      if (self && ia == ib) {
        if (a.leaf()) continue;
        stack.insert(stack.end(),
                     {a.child[0], a.child[0], a.child[1], a.child[1], a.child[0], a.child[1]});
        continue;
      }
      if (!a.box.Overlaps(b.box)) continue;
      if (a.leaf() && b.leaf()) {
        if (a.body && b.body) f(a.body, b.body);
      } else if (b.leaf() || (!a.leaf() && a.box.Area() >= b.box.Area())) {
        stack.insert(stack.end(), {a.child[0], ib, a.child[1], ib});
      } else {
        stack.insert(stack.end(), {ia, b.child[0], ia, b.child[1]});
      }
    }
  }

  struct MortonKey {
    std::uint32_t code;
    std::uint32_t node;
  };

  std::int32_t Allocate();
  void Free(std::int32_t i);
  void InsertLeaf(std::int32_t leaf);
  void Refit(std::int32_t i, bool balance);
  std::int32_t Balance(std::int32_t a);
  std::int32_t BuildMorton(std::size_t lo, std::size_t hi, std::int32_t parent);
  std::int32_t Link(std::int32_t index, std::int32_t left, std::int32_t right, std::int32_t parent);
  std::int32_t Prune(std::int32_t i);

  std::vector<Node> nodes_;
  std::int32_t root_ = kNull;
  std::int32_t free_ = kNull;
  std::size_t leaves_ = 0;
  std::size_t dead_ = 0;  // killed leaves still linked
  // Rebuild's scratch, shared by every tree of the thread: a level's start
  // reuses the pages of the last one.
  static thread_local std::vector<MortonKey> keys_, keysTmp_;
  mutable std::vector<std::int32_t> pairStack_;
};

}  // namespace engine::detail
