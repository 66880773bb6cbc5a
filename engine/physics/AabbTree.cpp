#include "engine/physics/AabbTree.hpp"

#include <limits>

namespace engine::detail {

namespace {
constexpr float kLarge = std::numeric_limits<float>::max();

// The bits of v (10 of them) spread to every third bit.
std::uint32_t Spread(std::uint32_t v) {
  v = (v * 0x00010001u) & 0xFF0000FFu;
  v = (v * 0x00000101u) & 0x0F00F00Fu;
  v = (v * 0x00000011u) & 0xC30C30C3u;
  v = (v * 0x00000005u) & 0x49249249u;
  return v;
}
}  // namespace

thread_local std::vector<AabbTree::MortonKey> AabbTree::keys_;
thread_local std::vector<AabbTree::MortonKey> AabbTree::keysTmp_;

std::int32_t AabbTree::Allocate() {
  if (free_ == kNull) {
    nodes_.emplace_back();
    return std::int32_t(nodes_.size() - 1);
  }
  const std::int32_t i = free_;
  Node& n = nodes_[std::size_t(i)];
  free_ = n.parent;
  n = Node();
  return i;
}

void AabbTree::Free(std::int32_t i) {
  Node& n = nodes_[std::size_t(i)];
  n.parent = free_;
  n.height = -1;
  n.body = nullptr;
  free_ = i;
}

void AabbTree::Clear() {
  nodes_.clear();
  root_ = free_ = kNull;
  leaves_ = dead_ = 0;
}

std::int32_t AabbTree::CreateLeaf(PhysicsBody* body, const Aabb& box) {
  const std::int32_t leaf = Allocate();
  Node& n = nodes_[std::size_t(leaf)];
  n.box = box;
  n.body = body;
  n.height = 0;
  ++leaves_;
  return leaf;
}

std::int32_t AabbTree::Insert(PhysicsBody* body, const Aabb& box) {
  const std::int32_t leaf = CreateLeaf(body, box);
  InsertLeaf(leaf);
  return leaf;
}

void AabbTree::InsertLeaf(std::int32_t leaf) {
  if (root_ == kNull) {
    root_ = leaf;
    nodes_[std::size_t(leaf)].parent = kNull;
    return;
  }
  // The sibling of least cost: the area of the new parent plus the growth
  // of every ancestor.
  const Aabb box = nodes_[std::size_t(leaf)].box;
  std::int32_t index = root_;
  while (!nodes_[std::size_t(index)].leaf()) {
    const Node& n = nodes_[std::size_t(index)];
    const float area = n.box.Area();
    const float combined = Aabb::Union(n.box, box).Area();
    const float cost = 2 * combined;
    const float inheritance = 2 * (combined - area);
    float childCost[2];
    for (int k = 0; k < 2; ++k) {
      const Node& c = nodes_[std::size_t(n.child[k])];
      const float grown = Aabb::Union(c.box, box).Area();
      childCost[k] = (c.leaf() ? grown : grown - c.box.Area()) + inheritance;
    }
    if (cost < childCost[0] && cost < childCost[1]) break;
    index = childCost[0] < childCost[1] ? n.child[0] : n.child[1];
  }
  const std::int32_t sibling = index;
  const std::int32_t oldParent = nodes_[std::size_t(sibling)].parent;
  const std::int32_t parent = Allocate();
  {
    Node& p = nodes_[std::size_t(parent)];
    p.parent = oldParent;
    // An empty box: Refit takes the parent's box and height as changed.
    p.box = {Vec3(kLarge), Vec3(-kLarge)};
    p.height = nodes_[std::size_t(sibling)].height + 1;
    p.child[0] = sibling;
    p.child[1] = leaf;
  }
  if (oldParent != kNull) {
    Node& op = nodes_[std::size_t(oldParent)];
    op.child[op.child[0] == sibling ? 0 : 1] = parent;
  } else {
    root_ = parent;
  }
  nodes_[std::size_t(sibling)].parent = parent;
  nodes_[std::size_t(leaf)].parent = parent;
  Refit(nodes_[std::size_t(leaf)].parent, true);
}

// Walks up from `i`, rebalancing and refitting boxes and heights.
// Stops where a node's box and height come out unchanged: its ancestors
// are then unchanged too. With `balance`, rotates where the children's
// heights differ by more than one.
void AabbTree::Refit(std::int32_t i, bool balance) {
  while (i != kNull) {
    const std::int32_t before = i;
    if (balance) i = Balance(i);
    Node& n = nodes_[std::size_t(i)];
    const Node& a = nodes_[std::size_t(n.child[0])];
    const Node& b = nodes_[std::size_t(n.child[1])];
    const std::int32_t height = 1 + std::max(a.height, b.height);
    const Aabb box = Aabb::Union(a.box, b.box);
    if (i == before && height == n.height && box.min == n.box.min && box.max == n.box.max) return;
    n.height = height;
    n.box = box;
    i = n.parent;
  }
}

void AabbTree::Remove(std::int32_t leaf) {
  --leaves_;
  if (leaf == root_) {
    root_ = kNull;
    Free(leaf);
    return;
  }
  const std::int32_t parent = nodes_[std::size_t(leaf)].parent;
  const Node& p = nodes_[std::size_t(parent)];
  const std::int32_t grand = p.parent;
  const std::int32_t sibling = p.child[0] == leaf ? p.child[1] : p.child[0];
  if (grand != kNull) {
    Node& g = nodes_[std::size_t(grand)];
    g.child[g.child[0] == parent ? 0 : 1] = sibling;
    nodes_[std::size_t(sibling)].parent = grand;
    Free(parent);
    // No rotations on the way up: a removal only shrinks boxes, and a tree
    // built in bulk is not height-balanced to begin with.
    Refit(grand, false);
  } else {
    root_ = sibling;
    nodes_[std::size_t(sibling)].parent = kNull;
    Free(parent);
  }
  Free(leaf);
}

// A left or right rotation at `ia` when its children's heights differ by
// more than one; returns the node now in its place.
std::int32_t AabbTree::Balance(std::int32_t ia) {
  Node& a = nodes_[std::size_t(ia)];
  if (a.leaf() || a.height < 2) return ia;
  const std::int32_t ib = a.child[0];
  const std::int32_t ic = a.child[1];
  Node& b = nodes_[std::size_t(ib)];
  Node& c = nodes_[std::size_t(ic)];
  const int balance = c.height - b.height;
  // Raises child `iu` (of `a`, on side `side`), keeping the other child `io`.
  auto rotate = [&](std::int32_t iu, int side) {
    Node& u = nodes_[std::size_t(iu)];
    const std::int32_t io = a.child[1 - side];
    const Node& o = nodes_[std::size_t(io)];
    const std::int32_t f = u.child[0];
    const std::int32_t g = u.child[1];
    Node& nf = nodes_[std::size_t(f)];
    Node& ng = nodes_[std::size_t(g)];
    u.child[0] = ia;
    u.parent = a.parent;
    a.parent = iu;
    if (u.parent != kNull) {
      Node& up = nodes_[std::size_t(u.parent)];
      up.child[up.child[0] == ia ? 0 : 1] = iu;
    } else {
      root_ = iu;
    }
    // The taller grandchild stays under u; the other moves under a.
    const bool fTaller = nf.height > ng.height;
    const std::int32_t keep = fTaller ? f : g;
    const std::int32_t move = fTaller ? g : f;
    Node& nk = nodes_[std::size_t(keep)];
    Node& nm = nodes_[std::size_t(move)];
    u.child[1] = keep;
    a.child[side] = move;
    nm.parent = ia;
    a.box = Aabb::Union(o.box, nm.box);
    u.box = Aabb::Union(a.box, nk.box);
    a.height = 1 + std::max(o.height, nm.height);
    u.height = 1 + std::max(a.height, nk.height);
    return iu;
  };
  if (balance > 1) return rotate(ic, 1);
  if (balance < -1) return rotate(ib, 0);
  return ia;
}

void AabbTree::Rebuild() {
  // One pass over the node array: live leaves (linked or not) are kept,
  // everything else goes back to the free list, lowest index first.
  keys_.clear();
  keys_.reserve(leaves_);
  free_ = kNull;
  Vec3 mn(kLarge), mx(-kLarge);
  for (std::size_t k = nodes_.size(); k-- > 0;) {
    Node& n = nodes_[k];
    if (n.height == 0 && n.body) {
      keys_.push_back({0, std::uint32_t(k)});
      const Vec3 c = n.box.min + n.box.max;  // twice the centre
      mn = glm::min(mn, c);
      mx = glm::max(mx, c);
    } else {
      n.parent = free_;
      n.height = -1;
      n.body = nullptr;
      free_ = std::int32_t(k);
    }
  }
  const std::size_t n = keys_.size();
  leaves_ = n;
  dead_ = 0;
  if (n == 0) {
    root_ = kNull;
    return;
  }
  // Morton codes of the centres on one grid of cubes over their bounds,
  // radix-sorted.
  const Vec3 extent = mx - mn;
  const float scale = 1023.0f / std::max({extent.x, extent.y, extent.z, 1e-6f});
  const auto cell = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 1023.0f)); };
  for (MortonKey& key : keys_) {
    const Aabb& box = nodes_[key.node].box;
    const Vec3 q = (box.min + box.max - mn) * scale;
    key.code = (Spread(cell(q.x)) << 2) | (Spread(cell(q.y)) << 1) | Spread(cell(q.z));
  }
  keysTmp_.resize(n);
  for (int shift = 0; shift < 30; shift += 10) {
    std::uint32_t count[1025] = {};
    for (const MortonKey& k : keys_) ++count[((k.code >> shift) & 1023u) + 1];
    for (int b = 0; b < 1024; ++b) count[b + 1] += count[b];
    for (const MortonKey& k : keys_) keysTmp_[count[(k.code >> shift) & 1023u]++] = k;
    keys_.swap(keysTmp_);
  }
  nodes_.reserve(2 * n);
  root_ = BuildMorton(0, n, kNull);
}

// Leaves [lo, hi) of keys_, split where their codes' highest differing bit
// changes (in the middle when the codes are all equal).
std::int32_t AabbTree::BuildMorton(std::size_t lo, std::size_t hi, std::int32_t parent) {
  if (hi - lo == 1) {
    const std::int32_t leaf = std::int32_t(keys_[lo].node);
    nodes_[std::size_t(leaf)].parent = parent;
    return leaf;
  }
  const std::uint32_t first = keys_[lo].code, last = keys_[hi - 1].code;
  std::size_t mid = lo + (hi - lo) / 2;
  if (first != last) {
    const std::uint32_t bit = 1u << (31 - __builtin_clz(first ^ last));
    // First key with that bit set: the codes are sorted.
    std::size_t a = lo, b = hi - 1;
    while (a + 1 < b) {
      const std::size_t m = a + (b - a) / 2;
      if (keys_[m].code & bit)
        b = m;
      else
        a = m;
    }
    mid = b;
  }
  const std::int32_t index = Allocate();
  const std::int32_t left = BuildMorton(lo, mid, index);
  const std::int32_t right = BuildMorton(mid, hi, index);
  return Link(index, left, right, parent);
}

void AabbTree::Compact() {
  if (root_ != kNull) {
    root_ = Prune(root_);
    if (root_ != kNull) nodes_[std::size_t(root_)].parent = kNull;
  }
  dead_ = 0;
}

// The subtree at `i` without its killed leaves (kNull when none is left),
// boxes and heights refitted.
std::int32_t AabbTree::Prune(std::int32_t i) {
  Node& n = nodes_[std::size_t(i)];
  if (n.leaf()) {
    if (n.body) return i;
    Free(i);
    --leaves_;
    return kNull;
  }
  const std::int32_t left = Prune(n.child[0]);
  const std::int32_t right = Prune(n.child[1]);
  if (left == kNull || right == kNull) {
    Free(i);
    return left == kNull ? right : left;
  }
  nodes_[std::size_t(left)].parent = i;
  nodes_[std::size_t(right)].parent = i;
  return Link(i, left, right, n.parent);
}

std::int32_t AabbTree::Link(std::int32_t index, std::int32_t left, std::int32_t right,
                            std::int32_t parent) {
  Node& node = nodes_[std::size_t(index)];
  const Node& a = nodes_[std::size_t(left)];
  const Node& b = nodes_[std::size_t(right)];
  node.parent = parent;
  node.child[0] = left;
  node.child[1] = right;
  node.box = Aabb::Union(a.box, b.box);
  node.height = 1 + std::max(a.height, b.height);
  return index;
}

}  // namespace engine::detail
