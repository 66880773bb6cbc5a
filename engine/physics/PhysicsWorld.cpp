// PhysicsWorld: a scene's colliders in our own broadphase, with Bullet for
// convex hulls, triangle meshes and the character's sweeps. Contents:
//   bodies       one pooled PhysicsBody per enabled collider: world pose,
//                analytic shape, world box; hulls and meshes share one
//                Bullet shape per geometry and scale
//   trees        AabbTrees per kind (static/moving x solid/trigger) and layer
//   sync         transform-version and layer checks, tree migration
//   narrowphase  analytic ray, sphere and pair tests; GJK and Bullet's own
//                algorithms for hulls and meshes
//   pairs        persistent sorted overlap list, reports and delivery
//   queries      front-to-back ray traversal, sphere overlap
//   characters   swept collide-and-slide with step offset
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <variant>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/AabbTree.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

namespace {

// Trees by kind and layer: tree index = kind * 32 + layer.
enum TreeKind {
  kSolidStatic = 0,
  kSolidMoving = 1,
  kTriggerStatic = 2,
  kTriggerMoving = 3,
  kKindCount = 4
};
constexpr int kTreeCount = kKindCount * 32;

btVector3 Bt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
Vec3 Gl(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}

constexpr float kTiny = 1e-6f;
constexpr float kMinExtent = 1e-4f;
// Leaves of moving bodies are this much larger than the body on each side,
// so that small moves leave the tree alone.
constexpr float kFatMargin = 0.05f;

// A hull or triangle mesh's Bullet shape, shared by every body with the
// same geometry and scale.
struct SharedShape {
  std::uint64_t hash = 0;
  ColliderShape::Kind kind = ColliderShape::Kind::ConvexHull;
  Vec3 scale{1, 1, 1};
  std::vector<Vec3> vertices;          // as given, before scale
  std::vector<std::uint32_t> indices;  // triangle meshes
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::uint32_t users = 0;
};

}  // namespace

namespace detail {

struct PhysicsBody {
  // Hot in every step: kept together at the front.
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  const Transform* transform = nullptr;
  std::uint32_t serial = 0;
  std::int32_t leaf = AabbTree::kNull;  // node in its tree
  std::int16_t tree = -1;
  std::uint8_t layer = 0;
  bool trigger = false;
  bool moving = false;
  bool dirty = false;
  bool retired = false;
  bool pending = false;  // enabled, waiting for its tree (see Impl::Flush)
  bool unposed = false;  // shape extents and pose wait for their first use (see Impl::Add)
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  bool upright = false;
  std::uint8_t axis = 1;  // capsule axis
  std::uint8_t movedSteps = 0;
  float radius = 0;       // sphere, capsule
  float halfSegment = 0;  // capsule: half the length of its core segment
  Aabb box;               // world bounds
  // World pose of the shape and its analytic form.
  btTransform pose = btTransform::getIdentity();
  btVector3 half{0, 0, 0};  // box half extents
  Vec3 scale{1, 1, 1};
  Vec3 center{0, 0, 0};            // the collider's center(), local
  std::uint32_t index = 0;         // in Impl::bodies
  std::uint32_t pendingIndex = 0;  // in Impl::pending
  std::uint64_t version = 0;
  std::uint64_t lastMoveStep = 0;
  SharedShape* shared = nullptr;  // hulls and meshes
  Ref<Collider> ref;
  PhysicsBody* nextFree = nullptr;  // in the pool

  Vec3 centre() const { return Gl(pose.getOrigin()); }
  btVector3 axisDir() const { return pose.getBasis().getColumn(axis); }
  void Segment(btVector3& a, btVector3& b) const {
    const btVector3 d = axisDir() * halfSegment;
    a = pose.getOrigin() - d;
    b = pose.getOrigin() + d;
  }
};

}  // namespace detail

using detail::Aabb;
using detail::AabbTree;
using detail::PhysicsBody;

namespace {

// Whether a component is a collider: dynamic_cast once per dynamic type.
bool IsCollider(Component* c) {
  struct Slot {
    const std::type_info* type = nullptr;
    bool collider = false;
  };
  thread_local Slot cache[64];
  const std::type_info* type = &typeid(*c);
  Slot& slot = cache[(std::uintptr_t(type) >> 4) & 63];
  if (slot.type != type) slot = {type, dynamic_cast<Collider*>(c) != nullptr};
  return slot.collider;
}

// Bodies in blocks that never move: addresses stay valid; freed bodies are
// reused first.
class BodyPool {
 public:
  PhysicsBody* Allocate() {
    if (free_) {
      PhysicsBody* b = free_;
      free_ = b->nextFree;
      b->nextFree = nullptr;
      return b;
    }
    if (blocks_.empty() || used_ == blockSize_) {
      blockSize_ = blocks_.empty() ? 64 : std::min<std::size_t>(blockSize_ * 2, 4096);
      blocks_.push_back(std::make_unique<PhysicsBody[]>(blockSize_));
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }
  void Free(PhysicsBody* b) {
    *b = PhysicsBody();
    b->nextFree = free_;
    free_ = b;
  }

 private:
  std::vector<std::unique_ptr<PhysicsBody[]>> blocks_;
  std::size_t blockSize_ = 0;
  std::size_t used_ = 0;
  PhysicsBody* free_ = nullptr;
};

// A body's shape as Bullet sees it: its shared hull or mesh, or an analytic
// shape built on the stack.
class BulletShape {
 public:
  explicit BulletShape(const PhysicsBody& b) {
    using K = ColliderShape::Kind;
    switch (b.kind) {
      case K::Box: {
        btBoxShape& box = storage_.emplace<btBoxShape>(b.half);
        // A smaller margin than Bullet's default keeps box corners sharp.
        box.setMargin(
            std::min<btScalar>(0.01f, std::min({b.half.x(), b.half.y(), b.half.z()}) * 0.5f));
        shape_ = &box;
        break;
      }
      case K::Sphere:
        shape_ = &storage_.emplace<btSphereShape>(b.radius);
        break;
      case K::Capsule:
        if (b.axis == 0)
          shape_ = &storage_.emplace<btCapsuleShapeX>(b.radius, 2 * b.halfSegment);
        else if (b.axis == 2)
          shape_ = &storage_.emplace<btCapsuleShapeZ>(b.radius, 2 * b.halfSegment);
        else
          shape_ = &storage_.emplace<btCapsuleShape>(b.radius, 2 * b.halfSegment);
        break;
      case K::ConvexHull:
      case K::TriangleMesh:
        shape_ = b.shared->shape.get();
        break;
    }
  }
  BulletShape(const BulletShape&) = delete;
  BulletShape& operator=(const BulletShape&) = delete;

  btCollisionShape* get() const { return shape_; }
  const btConvexShape* convex() const { return static_cast<const btConvexShape*>(shape_); }

 private:
  std::variant<std::monostate, btBoxShape, btSphereShape, btCapsuleShape, btCapsuleShapeX,
               btCapsuleShapeZ>
      storage_;
  btCollisionShape* shape_ = nullptr;
};

// A collision object standing for a body in one Bullet call.
struct Probe {
  Probe(const PhysicsBody& b, const btCollisionShape* shape) : Probe(b.pose, shape) {}
  Probe(const btTransform& pose, const btCollisionShape* shape) {
    object.setCollisionShape(const_cast<btCollisionShape*>(shape));
    object.setWorldTransform(pose);
  }
  btCollisionObject object;
};

// ---------------------------------------------------------------- geometry

btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  if (len2 < kTiny) return a;
  const btScalar t = btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
  return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2.
btScalar SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                 const btVector3& q2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) return r.length2();
  if (a <= kTiny) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kTiny) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > kTiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Squared distance from a point to a body's box.
btScalar PointBoxDistance2(const btVector3& p, const PhysicsBody& box) {
  const btVector3 local = box.pose.invXform(p);
  btScalar d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar v = btFabs(local[i]) - box.half[i];
    if (v > 0) d2 += v * v;
  }
  return d2;
}

// Ray from outside a sphere: the nearest positive hit parameter.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r,
               btScalar& t) {
  const btVector3 m = o - c;
  const btScalar b = m.dot(d);
  const btScalar cc = m.length2() - r * r;
  if (cc <= 0) return false;  // inside
  if (b > 0) return false;
  const btScalar disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - btSqrt(disc);
  return t >= 0;
}

struct RayResult {
  btScalar t = 0;
  btVector3 normal{0, 1, 0};
};

bool RayBox(const btVector3& o, const btVector3& d, const PhysicsBody& box, btScalar tmax,
            RayResult& out) {
  const btVector3 lo = box.pose.invXform(o);
  const btVector3 ld = box.pose.getBasis().transpose() * d;
  btScalar t0 = -BT_LARGE_FLOAT, t1 = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar sign = 1;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(ld[i]) < 1e-12f) {
      if (lo[i] < -box.half[i] || lo[i] > box.half[i]) return false;
      continue;
    }
    const btScalar inv = 1 / ld[i];
    btScalar a = (-box.half[i] - lo[i]) * inv;
    btScalar b = (box.half[i] - lo[i]) * inv;
    btScalar s = -1;
    if (a > b) {
      std::swap(a, b);
      s = 1;
    }
    if (a > t0) {
      t0 = a;
      axis = i;
      sign = s;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  if (axis < 0 || t0 < 0 || t0 > tmax) return false;  // origin inside, behind, or too far
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  out.t = t0;
  out.normal = box.pose.getBasis() * n;
  return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, const PhysicsBody& cap, btScalar tmax,
                RayResult& out) {
  btVector3 a, b;
  cap.Segment(a, b);
  const btScalar r = cap.radius;
  if ((o - ClosestOnSegment(o, a, b)).length2() <= r * r) return false;  // inside
  btScalar best = BT_LARGE_FLOAT;
  btVector3 normal(0, 1, 0);
  // Cylinder side.
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  if (len2 > kTiny) {
    const btVector3 ao = o - a;
    const btScalar abd = ab.dot(d), abao = ab.dot(ao);
    const btScalar qa = len2 - abd * abd;
    const btScalar qb = len2 * ao.dot(d) - abao * abd;
    const btScalar qc = len2 * ao.length2() - abao * abao - r * r * len2;
    if (qa > kTiny) {
      const btScalar disc = qb * qb - qa * qc;
      if (disc >= 0) {
        const btScalar t = (-qb - btSqrt(disc)) / qa;
        const btScalar y = abao + t * abd;
        if (t >= 0 && y >= 0 && y <= len2) {
          best = t;
          const btVector3 p = o + d * t;
          normal = (p - (a + ab * (y / len2))).normalized();
        }
      }
    }
  }
  for (const btVector3* c : {&a, &b}) {
    btScalar t;
    if (RaySphere(o, d, *c, r, t) && t < best) {
      best = t;
      normal = ((o + d * t) - *c).normalized();
    }
  }
  if (best > tmax) return false;
  out.t = best;
  out.normal = normal;
  return true;
}

// ---------------------------------------------------------------- callbacks

struct AnyContact : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 0) hit = true;
    return 0;
  }
};

// World box of a body at its pose (Bullet's own boxes for its shapes).
Aabb BoxOf(const PhysicsBody& b) {
  using K = ColliderShape::Kind;
  const btVector3& c = b.pose.getOrigin();
  btVector3 extent(0, 0, 0);
  switch (b.kind) {
    case K::Box: {
      const btMatrix3x3 abs = b.pose.getBasis().absolute();
      extent = btVector3(abs[0].dot(b.half), abs[1].dot(b.half), abs[2].dot(b.half));
      break;
    }
    case K::Sphere:
      extent = btVector3(b.radius, b.radius, b.radius);
      break;
    case K::Capsule: {
      btVector3 h(b.radius, b.radius, b.radius);
      h[b.axis] = b.radius + b.halfSegment;
      const btMatrix3x3 abs = b.pose.getBasis().absolute();
      extent = btVector3(abs[0].dot(h), abs[1].dot(h), abs[2].dot(h));
      break;
    }
    case K::ConvexHull:
    case K::TriangleMesh: {
      btVector3 mn, mx;
      b.shared->shape->getAabb(b.pose, mn, mx);
      return {Gl(mn), Gl(mx)};
    }
  }
  return {Gl(c - extent), Gl(c + extent)};
}

}  // namespace

// ---------------------------------------------------------------- Impl

struct PhysicsWorld::Impl {
  struct Tree {
    AabbTree tree;
    std::size_t size = 0;
    std::size_t insertsSinceOptimize = 0;
  };
  struct Pair {
    std::uint64_t key;
    PhysicsBody* a;  // lower serial
    PhysicsBody* b;
  };
  enum class ReportKind : std::uint8_t { Enter, Stay, Exit };
  struct Report {
    PhysicsBody* a;
    PhysicsBody* b;
    bool toA;
    bool toB;
  };

  // Bullet's default pools (4,096 manifolds and algorithms, megabytes set up
  // with every scene) serve a dynamics world; contact tests here need few,
  // and a pool that runs out falls back to the heap.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
  }

  Impl() : dispatcher(&config), contactWorld(&dispatcher, &broadphase, &config) {}

  // Bullet: the algorithms for contact tests between hulls and meshes.
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher;
  btNullPairCache pairCache;
  btDbvtBroadphase broadphase{&pairCache};  // empty: contact tests name both objects
  btCollisionWorld contactWorld;

  BodyPool pool;
  Tree trees[kTreeCount];
  std::uint32_t occupied[kKindCount] = {};  // per kind: layers whose tree is not empty
  std::size_t killed = 0;                   // dead leaves in the trees, roughly (see Purge)
  std::vector<PhysicsBody*> bodies;         // null in holes left by removals
  std::vector<std::uint32_t> holes;         // free slots of `bodies` and `watch`
  std::vector<PhysicsBody*> retired;
  std::vector<PhysicsBody*> leaving;
  std::vector<PhysicsBody*> dirty;
  std::vector<PhysicsBody*> fresh;    // enabled since the last step
  std::vector<PhysicsBody*> pending;  // enabled, not yet in a tree
  std::vector<PhysicsBody*> flushScratch[kTreeCount];
  std::unordered_map<std::uint64_t, std::vector<std::unique_ptr<SharedShape>>> shapes;
  // Per serial: kDirty, kRetired. Lets the pair merge skip untouched bodies.
  static constexpr std::uint8_t kDirty = 1, kRetired = 2;
  std::vector<std::uint8_t> serialFlags{0};
  // Per body, same index as `bodies`: what the step's sync reads.
  struct Watch {
    const Transform* transform = nullptr;
    const GameObject* object = nullptr;
    std::uint64_t version = 0;
    int layer = 0;
  };
  std::vector<Watch> watch;
  std::vector<Pair> pairs;
  std::vector<Pair> found;
  std::vector<Pair> merged;
  std::vector<Report> reports[3];
  // The layer collision table as bit sets: bit j of collides[i] when
  // layers i and j collide.
  std::uint32_t collides[32] = {};
  std::uint64_t collidesVersion = 0;
  std::uint32_t nextSerial = 1;
  std::uint64_t stepCount = 0;
  std::uint64_t tableVersion = 0;
  bool delivering = false;

  // ------------------------------------------------------------ layers

  void RefreshLayers() {
    if (collidesVersion == Physics::layerTableVersion()) return;
    collidesVersion = Physics::layerTableVersion();
    for (int i = 0; i < 32; ++i) {
      collides[i] = 0;
      for (int j = 0; j < 32; ++j) {
        if (!Physics::GetIgnoreLayerCollision(i, j)) collides[i] |= 1u << j;
      }
    }
  }
  bool Ignored(int a, int b) const { return !((collides[a & 31] >> (b & 31)) & 1u); }

  // ------------------------------------------------------------ trees

  static bool IsMovingKind(int kind) { return kind == kSolidMoving || kind == kTriggerMoving; }
  static bool IsMovingTree(int index) { return IsMovingKind(index / 32); }
  static int KindOf(const PhysicsBody& b) {
    return (b.trigger ? kTriggerStatic : kSolidStatic) + (b.moving ? 1 : 0);
  }
  static int TreeFor(const PhysicsBody& b) { return KindOf(b) * 32 + b.layer; }

  // Calls f(tree index, Tree&) for the non-empty trees of `kind` on `layers`.
  template <class F>
  void ForTrees(int kind, std::uint32_t layers, F&& f) {
    for (std::uint32_t bits = occupied[kind] & layers; bits; bits &= bits - 1) {
      const int index = kind * 32 + __builtin_ctz(bits);
      f(index, trees[index]);
    }
  }

  // The box a body's leaf gets: fattened for moving bodies.
  static Aabb LeafBox(const PhysicsBody& b, int tree) {
    if (!IsMovingTree(tree)) return b.box;
    const Vec3 m(kFatMargin);
    return {b.box.min - m, b.box.max + m};
  }

  void Joined(Tree& t, PhysicsBody& b, int index) {
    b.tree = std::int16_t(index);
    if (t.size++ == 0) occupied[index / 32] |= 1u << (index % 32);
    ++t.insertsSinceOptimize;
  }

  void AddToTree(PhysicsBody& b) {
    const int index = TreeFor(b);
    Tree& t = trees[index];
    b.leaf = t.tree.Insert(&b, LeafBox(b, index));
    Joined(t, b, index);
  }

  void RemoveFromTree(PhysicsBody& b) {
    if (b.pending) {
      PhysicsBody* last = pending.back();
      pending[b.pendingIndex] = last;
      last->pendingIndex = b.pendingIndex;
      pending.pop_back();
      b.pending = false;
    }
    if (b.tree < 0) return;
    Tree& t = trees[b.tree];
    // Killed, not unlinked: a removal costs no walk through the tree, and a
    // tree with many dead leaves is rebuilt (see Purge).
    t.tree.Kill(b.leaf);
    ++killed;
    if (--t.size == 0) {
      occupied[b.tree / 32] &= ~(1u << (b.tree % 32));
      t.tree.Clear();
    }
    b.tree = -1;
    b.leaf = AabbTree::kNull;
  }

  // A body's leaf after its box changed.
  void MoveLeaf(PhysicsBody& b) {
    if (b.tree < 0) return;
    Tree& t = trees[b.tree];
    if (IsMovingTree(b.tree) && t.tree.Fits(b.leaf, b.box)) return;
    if (!IsMovingTree(b.tree)) {
      const Aabb& old = t.tree.node(b.leaf).box;
      if (old.min == b.box.min && old.max == b.box.max) return;
    }
    t.tree.Remove(b.leaf);
    b.leaf = t.tree.Insert(&b, LeafBox(b, b.tree));
  }

  void SetLayer(PhysicsBody& b, int layer) {
    b.layer = std::uint8_t(layer & 31);
    Retree(b);
  }

  void Retree(PhysicsBody& b) {
    if (b.pending || b.tree == TreeFor(b)) return;  // a pending body takes its tree when flushed
    RemoveFromTree(b);
    AddToTree(b);
  }

  // Colliders enabled between two tree uses wait in `pending`; a batch goes
  // into its tree leaf by leaf if small, else the tree is rebuilt with the
  // batch in a few passes (a level's start adds tens of thousands).
  void Flush() {
    if (pending.empty()) return;
    for (PhysicsBody* b : pending) {
      EnsurePosed(*b);
      b->pending = false;
      flushScratch[TreeFor(*b)].push_back(b);
    }
    pending.clear();
    for (int i = 0; i < kTreeCount; ++i) {
      std::vector<PhysicsBody*>& batch = flushScratch[i];
      if (batch.empty()) continue;
      Tree& t = trees[i];
      if (batch.size() < kBulkBatch) {
        for (PhysicsBody* b : batch) AddToTree(*b);
      } else {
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

  static constexpr std::size_t kBulkBatch = 64;

  // Unlinks the dead leaves of trees in which a quarter of them are dead.
  void Purge() {
    if (killed < 64) return;
    killed = 0;
    for (int kind = 0; kind < kKindCount; ++kind) {
      ForTrees(kind, kAllLayers, [&](int, Tree& t) {
        const std::size_t dead = t.tree.deadCount();
        if (dead >= 64 && dead * 4 >= t.tree.leafCount()) t.tree.Compact();
        killed += t.tree.deadCount();
      });
    }
  }

  // Rebuilds static trees that took many insertions since their last build.
  void OptimizeTrees() {
    Flush();
    Purge();
    for (int kind : {int(kSolidStatic), int(kTriggerStatic)}) {
      ForTrees(kind, kAllLayers, [&](int, Tree& t) {
        if (t.insertsSinceOptimize < 64 || t.insertsSinceOptimize * 10 < t.size) return;
        t.tree.Rebuild();
        t.insertsSinceOptimize = 0;
      });
    }
  }

  // ------------------------------------------------------------ shapes

  static std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
  }
  static std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, p + i, 8);
      h = Mix(h, v);
    }
    for (std::size_t i = bytes / 8 * 8; i < bytes; ++i) h = Mix(h, p[i]);
    return h;
  }

  void ReleaseShape(PhysicsBody& b) {
    SharedShape* s = b.shared;
    b.shared = nullptr;
    if (!s || --s->users > 0) return;
    auto it = shapes.find(s->hash);
    auto& list = it->second;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].get() == s) {
        list.erase(list.begin() + std::ptrdiff_t(i));
        break;
      }
    }
    if (list.empty()) shapes.erase(it);
  }

  // The shared Bullet shape for a hull or a (valid) triangle mesh.
  SharedShape& AcquireShape(ColliderShape::Kind kind, const std::vector<Vec3>& vertices,
                            const std::vector<std::uint32_t>& indices, Vec3 scale) {
    const bool mesh = kind == ColliderShape::Kind::TriangleMesh;
    std::uint64_t h = Mix(std::uint64_t(kind), vertices.size());
    h = HashBytes(h, &scale, sizeof scale);
    h = HashBytes(h, vertices.data(), vertices.size() * sizeof(Vec3));
    if (mesh) h = HashBytes(h, indices.data(), indices.size() * sizeof(std::uint32_t));
    auto& list = shapes[h];
    for (auto& s : list) {
      if (s->kind == kind && s->scale == scale && s->vertices == vertices &&
          (!mesh || s->indices == indices)) {
        ++s->users;
        return *s;
      }
    }
    auto owned = std::make_unique<SharedShape>();
    SharedShape& s = *owned;
    s.hash = h;
    s.kind = kind;
    s.scale = scale;
    s.vertices = vertices;
    if (mesh) {
      s.indices = indices;
      for (const Vec3& v : vertices) {
        const Vec3 p = v * scale;
        s.meshVertices.insert(s.meshVertices.end(), {p.x, p.y, p.z});
      }
      const std::size_t n = indices.size() / 3 * 3;
      s.meshIndices.assign(indices.begin(), indices.begin() + std::ptrdiff_t(n));
      s.meshData = std::make_unique<btTriangleIndexVertexArray>(
          int(s.meshIndices.size() / 3), s.meshIndices.data(), int(3 * sizeof(int)),
          int(vertices.size()), s.meshVertices.data(), int(3 * sizeof(btScalar)));
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshData.get(), true);
    } else {
      auto hull = std::make_unique<btConvexHullShape>();
      for (const Vec3& v : vertices) hull->addPoint(Bt(v * scale), false);
      if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
      hull->recalcLocalAabb();
      hull->setMargin(0.005f);
      s.shape = std::move(hull);
    }
    s.users = 1;
    list.push_back(std::move(owned));
    return s;
  }

  // ------------------------------------------------------------ bodies

  void BuildShape(PhysicsBody& b) {
    const ColliderShape s = b.collider->shape();
    const Vec3 scale = glm::abs(b.transform->lossyScale());
    ReleaseShape(b);
    b.scale = scale;
    b.center = b.collider->center();
    b.kind = s.kind;
    b.upright = s.upright;
    static const std::vector<Vec3> kNoVertices;
    static const std::vector<std::uint32_t> kNoIndices;
    const std::vector<Vec3>& vertices = s.vertices ? *s.vertices : kNoVertices;
    const std::vector<std::uint32_t>& indices = s.indices ? *s.indices : kNoIndices;
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        // Bullet's box keeps these extents whatever its margin (see BulletShape).
        b.half = Bt(glm::max(glm::abs(s.size) * scale * 0.5f, Vec3(kMinExtent)));
        break;
      }
      case ColliderShape::Kind::Sphere: {
        b.radius = std::max(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
        break;
      }
      case ColliderShape::Kind::Capsule: {
        const int axis = s.direction < 0 || s.direction > 2 ? 1 : s.direction;
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = std::max(std::abs(s.radius) * across, kMinExtent);
        const float h = std::abs(s.height) * scale[axis];
        const float segment = std::max(h - 2 * r, 0.0f);
        b.radius = r;
        b.halfSegment = segment * 0.5f;
        b.axis = std::uint8_t(axis);
        break;
      }
      case ColliderShape::Kind::ConvexHull: {
        b.shared = &AcquireShape(s.kind, vertices, indices, scale);
        break;
      }
      case ColliderShape::Kind::TriangleMesh: {
        const std::size_t vcount = vertices.size();
        const std::size_t n = indices.size() / 3 * 3;
        bool valid = n > 0;
        for (std::size_t i = 0; i < n; i += 3) {
          if (indices[i] >= vcount || indices[i + 1] >= vcount || indices[i + 2] >= vcount) {
            Log::Error("MeshCollider on '{}': triangle {} names a vertex outside 0..{}",
                       b.object->name(), i / 3, vcount);
            valid = false;
            break;
          }
        }
        if (!valid) {
          // An empty mesh: a point that nothing meets.
          b.kind = ColliderShape::Kind::Sphere;
          b.radius = kMinExtent;
          break;
        }
        b.shared = &AcquireShape(s.kind, vertices, indices, scale);
        break;
      }
    }
  }

  void UpdatePose(PhysicsBody& b) {
    const Transform& t = *b.transform;
    if (glm::abs(t.lossyScale()) != b.scale) BuildShape(b);
    const Vec3 c = t.TransformPoint(b.center);
    const Quat q = b.upright ? QuatIdentity() : t.rotation();
    b.pose = btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(c));
    b.box = BoxOf(b);
    MoveLeaf(b);
  }

  static constexpr std::uint64_t kUnposedVersion = ~std::uint64_t(0);

  // Shape extents and pose of a body added since its last use.
  void EnsurePosed(PhysicsBody& b) {
    if (!b.unposed) return;
    b.unposed = false;
    b.version = b.transform->worldVersion();
    BuildShape(b);
    UpdatePose(b);
    Watched(b);
  }

  void MarkDirty(PhysicsBody& b) {
    if (b.dirty) return;
    b.dirty = true;
    serialFlags[b.serial] |= kDirty;
    dirty.push_back(&b);
  }

  PhysicsBody& Add(Collider& c) {
    PhysicsBody& b = *pool.Allocate();
    b.collider = &c;
    b.ref = Ref<Collider>(&c);
    b.object = &c.gameObject();
    b.transform = &c.transform();
    b.serial = nextSerial++;
    serialFlags.push_back(0);
    b.layer = std::uint8_t(b.object->layer() & 31);
    b.trigger = c.isTrigger();
    // The world pose is worked out when the body is first used: a level's
    // rooms are created, then moved into place, before any step.
    const ColliderShape shape = c.shape();
    b.kind = shape.kind;
    b.upright = shape.upright;
    b.moving = b.upright;  // characters move
    b.unposed = true;
    b.version = kUnposedVersion;
    b.pending = true;
    b.pendingIndex = std::uint32_t(pending.size());
    pending.push_back(&b);
    const Watch w{b.transform, b.object, b.version, b.layer};
    if (holes.empty()) {
      b.index = std::uint32_t(bodies.size());
      bodies.push_back(&b);
      watch.push_back(w);
    } else {
      b.index = holes.back();
      holes.pop_back();
      bodies[b.index] = &b;
      watch[b.index] = w;
    }
    // Triangle meshes are checked now, so that a bad one is reported at once.
    if (b.kind == ColliderShape::Kind::TriangleMesh) EnsurePosed(b);
    fresh.push_back(&b);
    MarkDirty(b);
    return b;
  }

  void Remove(PhysicsBody& b) {
    RemoveFromTree(b);
    ReleaseShape(b);
    b.retired = true;
    serialFlags[b.serial] |= kRetired;
    // A hole rather than a swap with the last body: no other body touched.
    bodies[b.index] = nullptr;
    watch[b.index] = {};
    holes.push_back(b.index);
    retired.push_back(&b);
  }

  void Changed(PhysicsBody& b) {
    b.trigger = b.collider->isTrigger();
    if (b.unposed) {
      EnsurePosed(b);  // shape and pose from scratch
    } else {
      BuildShape(b);
      UpdatePose(b);
    }
    Retree(b);
    MarkDirty(b);
  }

  void NoteMoved(PhysicsBody& b) {
    MarkDirty(b);
    if (b.moving || b.lastMoveStep == stepCount) return;
    b.lastMoveStep = stepCount;
    if (++b.movedSteps >= 2) {
      b.moving = true;
      Retree(b);
    }
  }

  // Colliders enabled since the last step are often placed right after
  // (a template created, then positioned): queries look at those again.
  void SyncFresh() {
    for (PhysicsBody* b : fresh) {
      if (b->retired) continue;
      if (b->unposed) {
        EnsurePosed(*b);
        continue;
      }
      if (b->transform->worldVersion() == b->version) continue;
      b->version = b->transform->worldVersion();
      UpdatePose(*b);
      Watched(*b);
      MarkDirty(*b);
    }
  }

  std::size_t liveCount() const { return bodies.size() - holes.size(); }

  // Closes the holes once they are half the slots.
  void CloseHoles() {
    if (holes.size() < 1024 || holes.size() * 2 < bodies.size()) return;
    std::size_t k = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      if (!bodies[i]) continue;
      if (k != i) {
        bodies[k] = bodies[i];
        watch[k] = watch[i];
        bodies[k]->index = std::uint32_t(k);
      }
      ++k;
    }
    bodies.resize(k);
    watch.resize(k);
    holes.clear();
  }

  void Sync() {
    fresh.clear();
    CloseHoles();
    const std::size_t n = watch.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i + 16 < n) __builtin_prefetch(bodies[i + 16]);
      if (i + 8 < n) {
        __builtin_prefetch(watch[i + 8].transform);
        __builtin_prefetch(watch[i + 8].object);
        // A new body's collider is read to shape it; the body came in above.
        if (bodies[i + 8] && bodies[i + 8]->unposed) __builtin_prefetch(bodies[i + 8]->collider);
      }
      Watch& w = watch[i];
      if (!w.transform) continue;  // a hole
      const std::uint64_t v = w.transform->worldVersion();
      const int layer = w.object->layer();
      if (v == w.version && layer == w.layer) continue;
      PhysicsBody& b = *bodies[i];
      if (b.unposed) {
        EnsurePosed(b);  // new, not moved
      } else if (v != w.version) {
        w.version = b.version = v;
        UpdatePose(b);
        NoteMoved(b);
      }
      if (layer != w.layer) {
        w.layer = layer;
        SetLayer(b, layer);
        MarkDirty(b);
      }
    }
  }

  // Keeps the sync's copy in line after a pose update outside Sync.
  void Watched(PhysicsBody& b) {
    if (b.retired) return;
    watch[b.index].version = b.version;
  }

  // ------------------------------------------------------------ narrowphase

  static bool Convex(ColliderShape::Kind k) { return k != ColliderShape::Kind::TriangleMesh; }

  // Bullet's contact test between two bodies' shapes at their poses.
  bool ContactTest(const PhysicsBody& a, const PhysicsBody& b) {
    const BulletShape sa(a), sb(b);
    Probe pa(a, sa.get()), pb(b, sb.get());
    AnyContact result;
    contactWorld.contactPairTest(&pa.object, &pb.object, result);
    return result.hit;
  }

  bool Overlap(PhysicsBody& a, PhysicsBody& b) {
    using K = ColliderShape::Kind;
    if (a.kind == K::Sphere || b.kind == K::Sphere) {
      PhysicsBody& s = a.kind == K::Sphere ? a : b;
      PhysicsBody& o = &s == &a ? b : a;
      if (o.kind != K::TriangleMesh) return SphereOverlaps(s.pose.getOrigin(), s.radius, o);
    }
    if (a.kind == K::Capsule && b.kind == K::Capsule) {
      btVector3 a0, a1, b0, b1;
      a.Segment(a0, a1);
      b.Segment(b0, b1);
      const btScalar r = a.radius + b.radius;
      return SegmentSegmentDistance2(a0, a1, b0, b1) <= r * r;
    }
    if ((a.kind == K::Capsule && b.kind == K::Box) || (a.kind == K::Box && b.kind == K::Capsule)) {
      const PhysicsBody& cap = a.kind == K::Capsule ? a : b;
      const PhysicsBody& box = &cap == &a ? b : a;
      const int quick = CapsuleBoxQuick(cap, box);
      if (quick >= 0) return quick == 1;
      return GjkOverlap(a, b);
    }
    if (a.kind == K::Box && b.kind == K::Box) return BoxesOverlap(a, b);
    if (!Convex(a.kind) && !Convex(b.kind)) return false;
    if (Convex(a.kind) && Convex(b.kind)) return GjkOverlap(a, b);
    return ContactTest(a, b);
  }

  // Two oriented boxes: separating axes (the 3 + 3 face normals and their
  // 9 cross products).
  static bool BoxesOverlap(const PhysicsBody& a, const PhysicsBody& b) {
    const btMatrix3x3& ba = a.pose.getBasis();
    const btMatrix3x3& bb = b.pose.getBasis();
    btVector3 axA[3], axB[3];
    for (int i = 0; i < 3; ++i) {
      axA[i] = ba.getColumn(i);
      axB[i] = bb.getColumn(i);
    }
    // b's axes and centre in a's frame; a small epsilon keeps near-parallel
    // edges from producing a false separating axis.
    btScalar r[3][3], absR[3][3], t[3];
    const btVector3 d = b.pose.getOrigin() - a.pose.getOrigin();
    for (int i = 0; i < 3; ++i) {
      t[i] = d.dot(axA[i]);
      for (int j = 0; j < 3; ++j) {
        r[i][j] = axA[i].dot(axB[j]);
        absR[i][j] = btFabs(r[i][j]) + 1e-6f;
      }
    }
    const btVector3& ea = a.half;
    const btVector3& eb = b.half;
    for (int i = 0; i < 3; ++i) {
      const btScalar rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
      if (btFabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
      const btScalar ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
      if (btFabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    // With every axis of b along an axis of a (facing walls, say) each edge
    // axis is zero or a face axis already tested.
    bool aligned = true;
    for (int i = 0; i < 3 && aligned; ++i) {
      aligned = std::max({absR[i][0], absR[i][1], absR[i][2]}) >= btScalar(1) - btScalar(1e-6);
    }
    if (aligned) return true;
    for (int i = 0; i < 3; ++i) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
      for (int j = 0; j < 3; ++j) {
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        const btScalar ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
        const btScalar rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
        if (btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
      }
    }
    return true;
  }

  // Capsule against box without GJK where the answer is plain: 0 apart,
  // 1 overlapping, -1 undecided.
  static int CapsuleBoxQuick(const PhysicsBody& cap, const PhysicsBody& box) {
    btVector3 a, b;
    cap.Segment(a, b);
    a = box.pose.invXform(a);
    b = box.pose.invXform(b);
    const btScalar r = cap.radius;
    const btVector3& h = box.half;
    for (int i = 0; i < 3; ++i) {
      if (std::min(a[i], b[i]) - r > h[i] || std::max(a[i], b[i]) + r < -h[i]) return 0;
    }
    // The core segment enters the box.
    btScalar t0 = 0, t1 = 1;
    const btVector3 d = b - a;
    bool crosses = true;
    for (int i = 0; i < 3 && crosses; ++i) {
      if (btFabs(d[i]) < 1e-9f) {
        crosses = btFabs(a[i]) <= h[i];
        continue;
      }
      btScalar u = (-h[i] - a[i]) / d[i], v = (h[i] - a[i]) / d[i];
      if (u > v) std::swap(u, v);
      t0 = std::max(t0, u);
      t1 = std::min(t1, v);
      crosses = t0 <= t1;
    }
    if (crosses) return 1;
    auto near = [&](const btVector3& p) {
      btScalar d2 = 0;
      for (int i = 0; i < 3; ++i) {
        const btScalar e = btFabs(p[i]) - h[i];
        if (e > 0) d2 += e * e;
      }
      return d2 <= r * r;
    };
    if (near(a) || near(b)) return 1;
    return -1;
  }

  static bool GjkOverlap(const PhysicsBody& a, const PhysicsBody& b) {
    const BulletShape shapeA(a), shapeB(b);
    const btConvexShape* sa = shapeA.convex();
    const btConvexShape* sb = shapeB.convex();
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (!btGjkEpaSolver2::Distance(sa, a.pose, sb, b.pose, guess, r))
      return true;  // cores intersect
    return r.distance <= sa->getMargin() + sb->getMargin();
  }

  // A sphere against any body.
  bool SphereOverlaps(const btVector3& c, btScalar r, PhysicsBody& o) {
    using K = ColliderShape::Kind;
    switch (o.kind) {
      case K::Sphere: {
        const btScalar rr = r + o.radius;
        return (c - o.pose.getOrigin()).length2() <= rr * rr;
      }
      case K::Capsule: {
        btVector3 a, b;
        o.Segment(a, b);
        const btScalar rr = r + o.radius;
        return (c - ClosestOnSegment(c, a, b)).length2() <= rr * rr;
      }
      case K::Box:
        return PointBoxDistance2(c, o) <= r * r;
      case K::ConvexHull: {
        btSphereShape sphere(r);
        btGjkEpaSolver2::sResults res;
        const btTransform at(btQuaternion::getIdentity(), c);
        const auto* hull = static_cast<const btConvexShape*>(o.shared->shape.get());
        if (!btGjkEpaSolver2::Distance(&sphere, at, hull, o.pose, o.pose.getOrigin() - c, res))
          return true;
        return res.distance <= sphere.getMargin() + hull->getMargin();
      }
      case K::TriangleMesh: {
        btSphereShape sphere(r);
        Probe probe(btTransform(btQuaternion::getIdentity(), c), &sphere);
        Probe mesh(o, o.shared->shape.get());
        AnyContact result;
        contactWorld.contactPairTest(&probe.object, &mesh.object, result);
        return result.hit;
      }
    }
    return false;
  }

  // Nearest positive ray parameter on a body, not counting a body that holds
  // the origin.
  static bool RayBody(const btVector3& o, const btVector3& d, btScalar tmax, PhysicsBody& b,
                      RayResult& out) {
    using K = ColliderShape::Kind;
    switch (b.kind) {
      case K::Box:
        return RayBox(o, d, b, tmax, out);
      case K::Sphere: {
        btScalar t;
        if (!RaySphere(o, d, b.pose.getOrigin(), b.radius, t) || t > tmax) return false;
        out.t = t;
        out.normal = ((o + d * t) - b.pose.getOrigin()).normalized();
        return true;
      }
      case K::Capsule:
        return RayCapsule(o, d, b, tmax, out);
      case K::ConvexHull:
      case K::TriangleMesh: {
        const btVector3 to = o + d * tmax;
        btCollisionWorld::ClosestRayResultCallback cb(o, to);
        Probe probe(b, b.shared->shape.get());
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), o),
                                        btTransform(btQuaternion::getIdentity(), to), &probe.object,
                                        b.shared->shape.get(), b.pose, cb);
        if (!cb.hasHit()) return false;
        out.t = cb.m_closestHitFraction * tmax;
        out.normal = cb.m_hitNormalWorld.normalized();
        if (out.normal.dot(d) > 0) out.normal = -out.normal;
        return true;
      }
    }
    return false;
  }

  // ------------------------------------------------------------ pairs

  static std::uint64_t Key(const PhysicsBody& a, const PhysicsBody& b) {
    return (std::uint64_t(a.serial) << 32) | b.serial;
  }

  // The overlap of `self` (dirty) and `other` if it is new to this step's
  // search: the pair is met from its dirty side, the lower serial if both.
  void Consider(PhysicsBody& self, PhysicsBody& other) {
    if (!self.box.Overlaps(other.box)) return;
    if (Ignored(self.layer, other.layer)) return;
    if (!Overlap(self, other)) return;
    PhysicsBody* lo = self.serial < other.serial ? &self : &other;
    PhysicsBody* hi = lo == &self ? &other : &self;
    found.push_back({Key(*lo, *hi), lo, hi});
  }

  void FindPairs(PhysicsBody& b) {
    for (int kind = b.trigger ? 0 : int(kTriggerStatic); kind < kKindCount; ++kind) {
      ForTrees(kind, collides[b.layer], [&](int, Tree& t) {
        t.tree.Query(b.box, [&](PhysicsBody* other) {
          if (other == &b || other->object == b.object) return true;
          if (!b.trigger && !other->trigger) return true;
          if (other->dirty && other->serial < b.serial) return true;  // found from its side
          Consider(b, *other);
          return true;
        });
      });
    }
  }

  // A pair met by a tree-against-tree walk: the same tests, and the same
  // side's view, as FindPairs.
  void TestPair(PhysicsBody& a, PhysicsBody& b) {
    if (!a.dirty && !b.dirty) return;
    if (a.object == b.object || (!a.trigger && !b.trigger)) return;
    PhysicsBody* self = &a;
    PhysicsBody* other = &b;
    if (!a.dirty || (b.dirty && b.serial < a.serial)) std::swap(self, other);
    Consider(*self, *other);
  }

  // Every new overlap when most bodies are dirty (a level's start): the
  // trees walked against each other instead of one query per body.
  void FindAllPairs() {
    // Pairs of tree kinds holding at least one trigger side, then pairs of
    // layers that collide.
    static constexpr int kTreePairs[][2] = {
        {kTriggerStatic, kTriggerStatic}, {kTriggerStatic, kTriggerMoving},
        {kTriggerStatic, kSolidStatic},   {kTriggerStatic, kSolidMoving},
        {kTriggerMoving, kTriggerMoving}, {kTriggerMoving, kSolidStatic},
        {kTriggerMoving, kSolidMoving}};
    auto test = [this](PhysicsBody* a, PhysicsBody* b) { TestPair(*a, *b); };
    for (const auto& tp : kTreePairs) {
      ForTrees(tp[0], kAllLayers, [&](int ia, Tree& ta) {
        const int la = ia % 32;
        ForTrees(tp[1], collides[la], [&](int ib, Tree& tb) {
          if (ia == ib)
            ta.tree.SelfPairs(test);
          else if (tp[0] != tp[1] || ia < ib)
            ta.tree.CrossPairs(tb.tree, test);
        });
      });
    }
  }

  void UpdatePairs() {
    for (auto& r : reports) r.clear();
    found.clear();
    if (dirty.size() >= 256 && dirty.size() * 4 >= liveCount()) {
      FindAllPairs();
    } else {
      for (PhysicsBody* b : dirty) {
        if (!b->retired) FindPairs(*b);
      }
    }
    std::sort(found.begin(), found.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
    merged.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < found.size()) {
      if (j == found.size() || (i < pairs.size() && pairs[i].key < found[j].key)) {
        const Pair& p = pairs[i++];
        const std::uint8_t fa = serialFlags[p.key >> 32], fb = serialFlags[p.key & 0xFFFFFFFFu];
        if ((fa | fb) & kRetired) {
          // Switched off: only the side still taking part hears of it.
          reports[int(ReportKind::Exit)].push_back({p.a, p.b, !(fa & kRetired), !(fb & kRetired)});
        } else if ((fa | fb) & kDirty) {
          reports[int(ReportKind::Exit)].push_back({p.a, p.b, true, true});
        } else {
          reports[int(ReportKind::Stay)].push_back({p.a, p.b, true, true});
          merged.push_back(p);
        }
      } else if (i == pairs.size() || found[j].key < pairs[i].key) {
        const Pair& p = found[j++];
        reports[int(ReportKind::Enter)].push_back({p.a, p.b, true, true});
        merged.push_back(p);
      } else {
        reports[int(ReportKind::Stay)].push_back({found[j].a, found[j].b, true, true});
        merged.push_back(found[j]);
        ++i;
        ++j;
      }
    }
    pairs.swap(merged);
    for (PhysicsBody* b : dirty) {
      b->dirty = false;
      serialFlags[b->serial] &= std::uint8_t(~kDirty);
    }
    dirty.clear();
  }

  // Whether `b`'s object still takes reports in this step.
  static bool Receives(const PhysicsBody& b) {
    return !b.retired && b.object->activeInHierarchy() && !b.object->destroying();
  }

  // The components of `b`'s object that can listen (colliders never do),
  // taken again whenever the object's component list changed.
  static void DeliverTo(PhysicsBody& self, PhysicsBody& other, ReportKind kind) {
    if (!Receives(self)) return;
    // A collider still in the world is alive; a retired one may be gone.
    Collider* otherCollider = other.retired ? other.ref.get() : other.collider;
    if (!otherCollider) return;
    // Every component but the colliders listens. Components added by a
    // listener hear from the next report on; none leaves the list before the
    // end of the frame.
    const std::size_t n = self.object->components().size();
    for (std::size_t k = 0; k < n; ++k) {
      if (!Receives(self)) return;
      Component& c = *self.object->components()[k];
      if (IsCollider(&c)) continue;
      switch (kind) {
        case ReportKind::Enter:
          ComponentHooks::TriggerEnter(c, *otherCollider);
          break;
        case ReportKind::Stay:
          ComponentHooks::TriggerStay(c, *otherCollider);
          break;
        case ReportKind::Exit:
          ComponentHooks::TriggerExit(c, *otherCollider);
          break;
      }
    }
  }

  void Deliver() {
    delivering = true;
    for (int k = 0; k < 3; ++k) {
      const std::vector<Report>& list = reports[k];
      const std::size_t n = list.size();
      for (std::size_t i = 0; i < n; ++i) {
        // Bodies and objects are scattered: fetch a few reports ahead.
        if (i + 8 < n) {
          __builtin_prefetch(list[i + 8].a);
          __builtin_prefetch(list[i + 8].b);
        }
        if (i + 4 < n) {
          __builtin_prefetch(list[i + 4].a->object);
          __builtin_prefetch(list[i + 4].b->object);
        }
        if (i + 2 < n) {
          // A retired body's object may be gone: only live ones are read.
          for (const PhysicsBody* b : {list[i + 2].a, list[i + 2].b}) {
            if (!b->retired) __builtin_prefetch(b->object->components().data());
          }
        }
        const Report& r = list[i];
        if (r.toA) DeliverTo(*r.a, *r.b, ReportKind(k));
        if (r.toB) DeliverTo(*r.b, *r.a, ReportKind(k));
      }
    }
    delivering = false;
  }

  void Step() {
    ++stepCount;
    RefreshLayers();
    // Sync first: bodies still waiting for their tree move without tree updates.
    Sync();
    OptimizeTrees();
    if (Physics::layerTableVersion() != tableVersion) {
      tableVersion = Physics::layerTableVersion();
      for (PhysicsBody* b : bodies) {
        if (b) MarkDirty(*b);
      }
    }
    // Bodies switched off before this step; freed once their exits are out.
    leaving.swap(retired);
    UpdatePairs();
    Deliver();
    // Reports may name bodies retired during delivery; those stay in
    // `retired` for the next step. Free `leaving` only now.
    for (auto& r : reports) r.clear();
    for (PhysicsBody* b : leaving) pool.Free(b);
    leaving.clear();
    Purge();
  }

  // ------------------------------------------------------------ queries

  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    std::uint32_t mask, QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(len > kTiny) || !(maxDistance > 0)) return std::nullopt;
    OptimizeTrees();
    SyncFresh();
    const Vec3 dir = direction / len;
    const btVector3 o = Bt(origin);
    const btVector3 d = Bt(dir);
    float best = std::min(maxDistance, 1e7f);
    constexpr float kHuge = std::numeric_limits<float>::max();
    const Vec3 inv(dir.x != 0 ? 1 / dir.x : kHuge, dir.y != 0 ? 1 / dir.y : kHuge,
                   dir.z != 0 ? 1 / dir.z : kHuge);
    PhysicsBody* hitBody = nullptr;
    btVector3 hitNormal(0, 1, 0);
    const int last = triggers == QueryTriggers::Collide ? kKindCount : int(kTriggerStatic);
    for (int kind = 0; kind < last; ++kind) {
      // Moving bodies (characters) may change layer between steps: read it live.
      const bool live = IsMovingKind(kind);
      ForTrees(kind, live ? kAllLayers : mask, [&](int, Tree& tree) {
        tree.tree.Ray(origin, inv, best, [&](PhysicsBody* b, float& tmax) {
          if (!((mask >> (live ? b->object->layer() : b->layer)) & 1u)) return;
          RayResult r;
          if (RayBody(o, d, tmax, *b, r) && r.t <= tmax && !b->object->destroying()) {
            tmax = r.t;
            hitBody = b;
            hitNormal = r.normal;
          }
        });
      });
    }
    if (!hitBody) return std::nullopt;
    RaycastHit hit;
    hit.collider = hitBody->collider;
    hit.gameObject = hitBody->object;
    hit.distance = best;
    hit.point = Gl(o + d * best);
    hit.normal = Gl(hitNormal);
    return hit;
  }

  struct OverlapEntry {
    float dist2;
    std::uint32_t serial;
    Collider* collider;
  };
  std::vector<OverlapEntry> overlapScratch;

  void OverlapSphere(Vec3 centre, float radius, std::uint32_t mask, QueryTriggers triggers,
                     std::vector<Collider*>& out) {
    if (!(radius >= 0)) return;
    OptimizeTrees();
    SyncFresh();
    overlapScratch.clear();
    const btVector3 c = Bt(centre);
    const Aabb volume{centre - Vec3(radius), centre + Vec3(radius)};
    const int last = triggers == QueryTriggers::Collide ? kKindCount : int(kTriggerStatic);
    for (int kind = 0; kind < last; ++kind) {
      const bool live = IsMovingKind(kind);
      ForTrees(kind, live ? kAllLayers : mask, [&](int, Tree& tree) {
        tree.tree.Query(volume, [&](PhysicsBody* b) {
          if (!((mask >> (live ? b->object->layer() : b->layer)) & 1u)) return true;
          if (!b->box.Overlaps(volume)) return true;
          if (!SphereOverlaps(c, radius, *b) || b->object->destroying()) return true;
          overlapScratch.push_back(
              {float((b->pose.getOrigin() - c).length2()), b->serial, b->collider});
          return true;
        });
      });
    }
    std::sort(overlapScratch.begin(), overlapScratch.end(),
              [](const OverlapEntry& x, const OverlapEntry& y) {
                return x.dist2 != y.dist2 ? x.dist2 < y.dist2 : x.serial < y.serial;
              });
    for (const OverlapEntry& e : overlapScratch) out.push_back(e.collider);
  }

  // ------------------------------------------------------------ characters

  struct SweepHit {
    bool hit = false;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
  };

  // Whether `other` blocks the character `self`.
  bool Blocks(const PhysicsBody& self, const PhysicsBody& other) const {
    if (&other == &self || other.trigger || other.retired || other.object->destroying())
      return false;
    if (other.transform->IsChildOf(*self.transform)) return false;  // its own parts
    return !Ignored(self.object->layer(), other.object->layer());
  }

  // Calls f(PhysicsBody&) for every solid body whose box overlaps `box`.
  template <class F>
  void ForSolids(const Aabb& box, F&& f) {
    bool more = true;
    for (int kind : {int(kSolidStatic), int(kSolidMoving)}) {
      ForTrees(kind, kAllLayers, [&](int, Tree& t) {
        if (!more) return;
        t.tree.Query(box, [&](PhysicsBody* b) {
          if (b->box.Overlaps(box)) more = f(*b);
          return more;
        });
      });
    }
  }

  SweepHit Sweep(PhysicsBody& self, const btConvexShape& shape, const btVector3& from,
                 const btVector3& to) {
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
      Callback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
      btVector3 dir;
      btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                               bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        if (n.dot(dir) >= 0) return m_closestHitFraction;  // moving away from it
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
      }
    };
    SweepHit best;
    const btVector3 delta = to - from;
    if (delta.length2() < kTiny * kTiny) return best;
    const btTransform a(btQuaternion::getIdentity(), from);
    const btTransform b(btQuaternion::getIdentity(), to);
    btVector3 min0, max0, min1, max1;
    shape.getAabb(a, min0, max0);
    shape.getAabb(b, min1, max1);
    min0.setMin(min1);
    max0.setMax(max1);
    Callback cb(from, to);
    cb.dir = delta.normalized();
    // Bullet's sweep culling: the ray of the shape's centre against each
    // box grown by the shape's own box (a shape resting exactly on a
    // surface and moving along it does not meet it).
    btVector3 castMin, castMax;
    shape.getAabb(btTransform::getIdentity(), castMin, castMax);
    const btVector3 dir = cb.dir;
    const btVector3 inv(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0],
                        dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                        dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
    const unsigned signs[3] = {inv[0] < 0, inv[1] < 0, inv[2] < 0};
    const btScalar length = dir.dot(delta);
    ForSolids({Gl(min0), Gl(max0)}, [&](PhysicsBody& other) {
      const btVector3 bounds[2] = {Bt(other.box.min) - castMax, Bt(other.box.max) - castMin};
      btScalar tmin = 0;
      if (!btRayAabb2(from, inv, signs, bounds, tmin, 0, length)) return true;
      if (!Blocks(self, other)) return true;
      const BulletShape target(other);
      Probe probe(other, target.get());
      btCollisionWorld::objectQuerySingle(&shape, a, b, &probe.object, target.get(), other.pose, cb,
                                          0);
      return cb.m_closestHitFraction > 0;
    });
    if (cb.hasHit()) {
      best.hit = true;
      best.fraction = cb.m_closestHitFraction;
      best.normal = cb.m_hitNormalWorld.normalized();
    }
    return best;
  }

  // Whether the capsule at `pos` may overlap a blocking collider: the cheap
  // tests first, so that Bullet's contact test runs only near contact.
  bool MayOverlap(PhysicsBody& self, const btVector3& pos) {
    self.pose.setOrigin(pos);
    const Aabb box = BoxOf(self);
    bool maybe = false;
    ForSolids(box, [&](PhysicsBody& other) {
      if (!Blocks(self, other)) return true;
      using K = ColliderShape::Kind;
      if (other.kind == K::Box) {
        maybe = CapsuleBoxQuick(self, other) != 0;
      } else if (other.kind == K::Capsule) {
        btVector3 a0, a1, b0, b1;
        self.Segment(a0, a1);
        other.Segment(b0, b1);
        const btScalar r = self.radius + other.radius;
        maybe = SegmentSegmentDistance2(a0, a1, b0, b1) < r * r;
      } else if (other.kind == K::Sphere) {
        btVector3 a0, a1;
        self.Segment(a0, a1);
        const btVector3 c = other.pose.getOrigin();
        const btScalar r = self.radius + other.radius;
        maybe = (c - ClosestOnSegment(c, a0, a1)).length2() < r * r;
      } else {
        maybe = true;
      }
      return !maybe;
    });
    return maybe;
  }

  // Pushes the capsule at `pos` out of whatever blocking collider it overlaps.
  void Depenetrate(PhysicsBody& self, const btCollisionShape& shape, btVector3& pos, float skin) {
    if (!MayOverlap(self, pos)) return;
    struct Callback : btCollisionWorld::ContactResultCallback {
      const btCollisionObject* self = nullptr;
      btScalar deepest = 0;
      btVector3 push{0, 0, 0};
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
        if (d < deepest) {
          deepest = d;
          const bool selfIsA = w0->getCollisionObject() == self;
          push = (selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
        }
        return 0;
      }
    };
    for (int iteration = 0; iteration < 4; ++iteration) {
      const btTransform at(btQuaternion::getIdentity(), pos);
      Probe me(at, &shape);
      self.pose = at;
      Callback cb;
      cb.self = &me.object;
      btVector3 mn, mx;
      shape.getAabb(at, mn, mx);
      ForSolids({Gl(mn), Gl(mx)}, [&](PhysicsBody& other) {
        if (!Blocks(self, other)) return true;
        const BulletShape target(other);
        Probe probe(other, target.get());
        contactWorld.contactPairTest(&me.object, &probe.object, cb);
        return true;
      });
      if (cb.deepest > -1e-4f) break;
      pos += cb.push + cb.push.normalized() * std::min(skin, 0.01f);
    }
  }

  CollisionFlags Move(CharacterController& cc, PhysicsBody& self, Vec3 displacement) {
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
        !std::isfinite(displacement.z)) {
      Log::Error("CharacterController on '{}': Move by a displacement that is not finite",
                 self.object->name());
      return CollisionFlags::None;
    }
    Flush();
    RefreshLayers();
    Transform& transform = cc.transform();
    if (transform.worldVersion() != self.version) {
      self.version = transform.worldVersion();
      UpdatePose(self);
      Watched(self);
    }
    const BulletShape selfShape(self);
    const btConvexShape& shape = *selfShape.convex();
    const float skin = cc.skinWidth();
    const float groundCos = std::cos(cc.slopeLimit() * kDeg2Rad);
    const btVector3 start = self.pose.getOrigin();
    btVector3 pos = start;
    CollisionFlags flags = CollisionFlags::None;
    const bool wasGrounded = cc.isGrounded();

    Depenetrate(self, shape, pos, skin);

    auto classify = [&](const btVector3& n) {
      if (n.y() >= groundCos)
        flags |= CollisionFlags::Below;
      else if (n.y() <= -0.7f)
        flags |= CollisionFlags::Above;
      else
        flags |= CollisionFlags::Sides;
    };
    // Collide and slide; with `stopOnGround` a floor hit ends the move.
    auto slide = [&](btVector3 move, bool stopOnGround) {
      for (int iteration = 0; iteration < 4; ++iteration) {
        const btScalar len = move.length();
        if (len < 1e-5f) return;
        // Probe a skin further than the move, so that it ends a skin away.
        const btScalar probe = len + skin;
        const SweepHit hit = Sweep(self, shape, pos, pos + move * (probe / len));
        if (!hit.hit) {
          pos += move;
          return;
        }
        const btScalar travel = btClamped<btScalar>(hit.fraction * probe - skin, 0, len);
        pos += move * (travel / len);
        classify(hit.normal);
        if (stopOnGround && hit.normal.y() >= groundCos) return;
        btVector3 rest = move * (1 - travel / len);
        rest -= hit.normal * rest.dot(hit.normal);
        move = rest;
      }
    };
    // Vertical travel up to `amount` (signed); returns the travel made.
    auto vertical = [&](btScalar amount) -> btScalar {
      if (btFabs(amount) < 1e-6f) return 0;
      const btVector3 move(0, amount, 0);
      const btScalar probe = btFabs(amount) + skin;
      const SweepHit hit =
          Sweep(self, shape, pos, pos + btVector3(0, amount > 0 ? probe : -probe, 0));
      if (!hit.hit) {
        pos += move;
        return amount;
      }
      const btScalar travel = btClamped<btScalar>(hit.fraction * probe - skin, 0, btFabs(amount));
      pos.setY(pos.y() + (amount > 0 ? travel : -travel));
      classify(hit.normal);
      return amount > 0 ? travel : -travel;
    };

    const btVector3 horizontal(displacement.x, 0, displacement.z);
    bool landed = false;
    if (horizontal.length2() > 1e-10f) {
      const btVector3 before = pos;
      slide(horizontal, false);
      const btScalar step = (wasGrounded || displacement.y <= 0) ? cc.stepOffset() : 0;
      if (Any(flags & CollisionFlags::Sides) && step > 0) {
        // Blocked: try again raised by the step offset, then back down by
        // what was climbed (and the skin, to find the ground it stood on).
        const btVector3 slid = pos;
        const CollisionFlags slidFlags = flags;
        pos = before;
        const btScalar up = vertical(step);
        flags = CollisionFlags::None;  // the raise is not a touch
        slide(horizontal, false);
        if (up > 0) vertical(-(up + 2 * skin));
        auto progress = [&](const btVector3& p) { return (p - before).dot(horizontal); };
        // Keep the step only if it got further and ended on ground.
        if (!Any(flags & CollisionFlags::Below) || progress(pos) <= progress(slid) + 1e-4f) {
          pos = slid;
          flags = slidFlags;
        } else {
          landed = displacement.y <= 0;  // standing on the step already
        }
      }
    }
    if (!landed && btFabs(displacement.y) > 1e-7f) {
      if (displacement.y < 0) {
        slide(btVector3(0, displacement.y, 0), true);
      } else {
        vertical(displacement.y);
      }
    }

    Depenetrate(self, shape, pos, skin);

    const Vec3 delta = Gl(pos - start);
    transform.SetPosition(transform.position() + delta);
    self.version = transform.worldVersion();
    UpdatePose(self);
    Watched(self);
    MarkDirty(self);
    cc.flags_ = flags;
    const float dt = Time::deltaTime();
    cc.velocity_ = dt > 0 ? delta / dt : Vec3(0);
    return flags;
  }
};

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(Scene& /*scene*/) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  for (PhysicsBody* b : impl_->bodies) {
    if (b) b->collider->body_ = nullptr;
  }
}

void PhysicsWorld::PhysicsStep(float /*fixedDelta*/) {
  if (impl_->delivering) return;
  impl_->Step();
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, triggers);
}

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                 QueryTriggers triggers, std::vector<Collider*>& out) {
  impl_->OverlapSphere(centre, radius, layerMask, triggers, out);
}

std::size_t PhysicsWorld::colliderCount() const {
  return impl_->liveCount();
}
std::size_t PhysicsWorld::overlapCount() const {
  return impl_->pairs.size();
}
std::size_t PhysicsWorld::movingCount() const {
  std::size_t n = 0;
  for (int kind : {int(kSolidMoving), int(kTriggerMoving)}) {
    impl_->ForTrees(kind, kAllLayers, [&](int, const Impl::Tree& t) { n += t.size; });
  }
  return n;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.body_) return;
  c.body_ = &impl_->Add(c);
}

void PhysicsWorld::Remove(Collider& c) {
  if (!c.body_) return;
  impl_->Remove(*c.body_);
  c.body_ = nullptr;
}

void PhysicsWorld::Changed(Collider& c) {
  if (c.body_) impl_->Changed(*c.body_);
}

CollisionFlags PhysicsWorld::Move(CharacterController& cc, Vec3 displacement) {
  if (!cc.body_) return CollisionFlags::None;
  return impl_->Move(cc, *cc.body_, displacement);
}

Bounds PhysicsWorld::BoundsOf(const Collider& c) {
  PhysicsBody& b = *c.body_;
  impl_->EnsurePosed(b);
  if (b.transform->worldVersion() != b.version) {
    b.version = b.transform->worldVersion();
    impl_->UpdatePose(b);
    impl_->Watched(b);
    impl_->NoteMoved(b);
  }
  return {b.box.min, b.box.max};
}

}  // namespace engine
