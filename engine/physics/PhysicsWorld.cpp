// PhysicsWorld on Bullet's collision world. Contents:
//   bodies       one PhysicsBody per enabled collider: Bullet object, shape,
//                world pose and the analytic form used by fast paths
//   trees        four btCollisionWorlds (static/moving x solid/trigger)
//   sync         transform-version and layer checks, tree migration
//   narrowphase  analytic ray, sphere and pair tests; GJK and Bullet's own
//                algorithms for hulls and meshes
//   pairs        persistent sorted overlap list, reports and delivery
//   queries      front-to-back ray traversal, sphere overlap
//   characters   swept collide-and-slide with step offset
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

namespace {

enum TreeIndex { kSolidStatic = 0, kSolidMoving = 1, kTriggerStatic = 2, kTriggerMoving = 3, kTreeCount = 4 };

btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 Gl(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }

constexpr float kTiny = 1e-6f;
constexpr float kMinExtent = 1e-4f;

}  // namespace

namespace detail {

struct PhysicsBody {
  // Hot in every step: kept together at the front.
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  const Transform* transform = nullptr;
  std::uint32_t serial = 0;
  int layer = 0;
  bool trigger = false;
  bool moving = false;
  bool dirty = false;
  bool retired = false;
  bool listenersKnown = false;
  bool pending = false;  // enabled, waiting for its tree (see Impl::Flush)
  std::uint64_t componentPrint = 0;  // the object's component list when listeners were taken
  std::vector<Component*> listeners;  // the object's components other than colliders

  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  bool upright = false;
  // World pose of the shape and its analytic form.
  btTransform pose = btTransform::getIdentity();
  btVector3 half{0, 0, 0};  // box half extents
  float radius = 0;         // sphere, capsule
  float halfSegment = 0;    // capsule: half the length of its core segment
  int axis = 1;             // capsule axis
  Vec3 scale{1, 1, 1};
  btVector3 aabbMin{0, 0, 0};
  btVector3 aabbMax{0, 0, 0};

  Ref<Collider> ref;
  std::uint64_t version = 0;
  std::uint64_t lastMoveStep = 0;
  int tree = -1;
  int movedSteps = 0;
  std::size_t index = 0;  // in Impl::bodies
  std::size_t pendingIndex = 0;  // in Impl::pending

  btCollisionObject co;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;


  Vec3 centre() const { return Gl(pose.getOrigin()); }
  btVector3 axisDir() const { return pose.getBasis().getColumn(axis); }
  void Segment(btVector3& a, btVector3& b) const {
    const btVector3 d = axisDir() * halfSegment;
    a = pose.getOrigin() - d;
    b = pose.getOrigin() + d;
  }
};

}  // namespace detail

using detail::PhysicsBody;

namespace {

PhysicsBody* BodyOf(const btCollisionObject* co) {
  return co ? static_cast<PhysicsBody*>(co->getUserPointer()) : nullptr;
}
PhysicsBody* BodyOf(const btBroadphaseProxy* proxy) {
  return proxy ? BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) : nullptr;
}

bool Ignored(int a, int b) { return Physics::GetIgnoreLayerCollision(a, b); }

// Whether some layer of `a` may pair with some layer of `b` (bit sets).
bool AnyPairable(std::uint32_t a, std::uint32_t b) {
  for (int i = 0; i < 32; ++i) {
    if (!((a >> i) & 1u)) continue;
    for (int j = 0; j < 32; ++j) {
      if (((b >> j) & 1u) && !Ignored(i, j)) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- geometry

btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  if (len2 < kTiny) return a;
  const btScalar t = btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
  return a + ab * t;
}

// Squared distance between segments p1q1 and p2q2.
btScalar SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2) {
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

// Ray against an axis-aligned box; the entry parameter, or false.
bool RayAabb(const btVector3& o, const btVector3& inv, const btVector3& mn, const btVector3& mx, btScalar tmax,
             btScalar& tEntry) {
  btScalar t0 = 0, t1 = tmax;
  for (int i = 0; i < 3; ++i) {
    btScalar a = (mn[i] - o[i]) * inv[i];
    btScalar b = (mx[i] - o[i]) * inv[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  tEntry = t0;
  return true;
}

// Ray from outside a sphere: the nearest positive hit parameter.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r, btScalar& t) {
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

bool RayBox(const btVector3& o, const btVector3& d, const PhysicsBody& box, btScalar tmax, RayResult& out) {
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

bool RayCapsule(const btVector3& o, const btVector3& d, const PhysicsBody& cap, btScalar tmax, RayResult& out) {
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

}  // namespace

// ---------------------------------------------------------------- Impl

struct PhysicsWorld::Impl {
  struct Tree {
    btNullPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    std::unique_ptr<btCollisionWorld> world;
    int layerCount[32] = {};
    std::uint32_t layers = 0;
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

  Impl() : dispatcher(&config) {
    for (Tree& t : trees) {
      t.broadphase.m_deferedcollide = true;  // no pair cache to fill
      t.world = std::make_unique<btCollisionWorld>(&dispatcher, &t.broadphase, &config);
      t.world->setForceUpdateAllAabbs(false);
    }
  }
  ~Impl() {
    for (auto& b : bodies) RemoveFromTree(*b);
  }

  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher;
  Tree trees[kTreeCount];
  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::vector<std::unique_ptr<PhysicsBody>> retired;
  std::vector<PhysicsBody*> dirty;
  std::vector<PhysicsBody*> fresh;  // enabled since the last step
  std::vector<PhysicsBody*> pending;  // enabled, not yet in a tree
  std::vector<PhysicsBody*> flushScratch[kTreeCount];
  std::vector<btDbvtNode*> leafScratch;
  std::vector<btDbvtNode*> nodeScratch;
  // Per serial: kDirty, kRetired. Lets the pair merge skip untouched bodies.
  static constexpr std::uint8_t kDirty = 1, kRetired = 2;
  std::vector<std::uint8_t> serialFlags{0};
  // Per body, same index as `bodies`: what the step's sync reads.
  struct Watch {
    const Transform* transform;
    const GameObject* object;
    std::uint64_t version;
    int layer;
  };
  std::vector<Watch> watch;
  std::vector<Pair> pairs;
  btAlignedObjectArray<const btDbvtNode*> nodeStack;  // reused by tree queries
  std::vector<Pair> found;
  std::vector<Pair> merged;
  std::vector<Report> reports[3];
  std::uint32_t nextSerial = 1;
  std::uint64_t stepCount = 0;
  std::uint64_t tableVersion = 0;
  bool delivering = false;

  // ------------------------------------------------------------ trees

  static bool IsMovingTree(int index) { return index == kSolidMoving || index == kTriggerMoving; }
  static int TreeFor(const PhysicsBody& b) { return (b.trigger ? kTriggerStatic : kSolidStatic) + (b.moving ? 1 : 0); }

  void AddToTree(PhysicsBody& b) {
    const int index = TreeFor(b);
    Tree& t = trees[index];
    t.world->addCollisionObject(&b.co, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.tree = index;
    ++t.size;
    ++t.insertsSinceOptimize;
    if (t.layerCount[b.layer]++ == 0) t.layers |= 1u << b.layer;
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
    t.world->removeCollisionObject(&b.co);
    --t.size;
    if (--t.layerCount[b.layer] == 0) t.layers &= ~(1u << b.layer);
    b.tree = -1;
  }

  void SetLayer(PhysicsBody& b, int layer) {
    if (b.tree >= 0) {
      Tree& t = trees[b.tree];
      if (--t.layerCount[b.layer] == 0) t.layers &= ~(1u << b.layer);
      if (t.layerCount[layer]++ == 0) t.layers |= 1u << layer;
    }
    b.layer = layer;
  }

  void Retree(PhysicsBody& b) {
    if (b.pending || b.tree == TreeFor(b)) return;  // a pending body takes its tree when flushed
    RemoveFromTree(b);
    AddToTree(b);
  }

  // Colliders enabled between two tree uses wait in `pending`; a batch goes
  // into its tree leaf by leaf if small, else the tree is rebuilt top-down
  // with the batch in O(n log n) (a level's start adds tens of thousands).
  void Flush() {
    if (pending.empty()) return;
    for (PhysicsBody* b : pending) {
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
        btDbvt& set = t.broadphase.m_sets[0];
        btDbvtNode* root = set.m_root;
        nodeScratch.clear();
        for (PhysicsBody* b : batch) {
          set.m_root = nullptr;  // each leaf lands as a lone root: no descent
          AddToTree(*b);
          nodeScratch.push_back(set.m_root);
        }
        set.m_root = root;
        Rebuild(set, nodeScratch);
        t.insertsSinceOptimize = 0;
      }
      batch.clear();
    }
  }

  static constexpr std::size_t kBulkBatch = 64;

  // Rebuilds `set` top-down over its leaves and `extra` (leaves not linked
  // yet), splitting on the longest axis of the leaf centres.
  void Rebuild(btDbvt& set, const std::vector<btDbvtNode*>& extra) {
    leafScratch.clear();
    if (set.m_root) {
      nodeStack.resize(0);
      nodeStack.push_back(set.m_root);
      while (nodeStack.size() > 0) {
        btDbvtNode* n = const_cast<btDbvtNode*>(nodeStack[nodeStack.size() - 1]);
        nodeStack.pop_back();
        if (n->isleaf()) {
          leafScratch.push_back(n);
        } else {
          nodeStack.push_back(n->childs[0]);
          nodeStack.push_back(n->childs[1]);
          btAlignedFree(n);  // Bullet's own node allocation
        }
      }
    }
    leafScratch.insert(leafScratch.end(), extra.begin(), extra.end());
    buildScratch.clear();
    for (btDbvtNode* leaf : leafScratch) {
      const btVector3 c = leaf->volume.Center();
      buildScratch.push_back({{c.x(), c.y(), c.z()}, 0, leaf});
    }
    set.m_root = buildScratch.empty() ? nullptr : Build(buildScratch.data(), buildScratch.size(), nullptr);
  }

  struct BuildLeaf {
    float centre[3];
    int bin;
    btDbvtNode* node;
  };
  std::vector<BuildLeaf> buildScratch;

  // Depth stays under kSahDepth plus log2 of the leaves: below kSahDepth the
  // splits are medians (the ray walk's stack is bounded).
  static constexpr int kSahDepth = 40;
  static constexpr std::size_t kSahLeaves = 4;  // smaller subtrees: medians

  static btDbvtNode* Build(BuildLeaf* leaves, std::size_t n, btDbvtNode* parent, int depth = 0) {
    if (n == 1) {
      leaves[0].node->parent = parent;
      return leaves[0].node;
    }
    float mn[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    float mx[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    for (std::size_t i = 0; i < n; ++i) {
      for (int k = 0; k < 3; ++k) {
        mn[k] = std::min(mn[k], leaves[i].centre[k]);
        mx[k] = std::max(mx[k], leaves[i].centre[k]);
      }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
      if (mx[k] - mn[k] > mx[axis] - mn[axis]) axis = k;
    }
    std::size_t mid = n / 2;
    const float extent = mx[axis] - mn[axis];
    bool split = false;
    if (n > kSahLeaves && extent > 0 && depth < kSahDepth) {
      // Surface-area heuristic over binned centres: tight boxes for rays.
      constexpr int kMaxBins = 16;
      const int kBins = n < 64 ? 8 : kMaxBins;  // small subtrees: coarser bins
      btDbvtVolume box[kMaxBins];
      std::size_t count[kMaxBins] = {};
      const float scale = float(kBins) / extent;
      for (std::size_t i = 0; i < n; ++i) {
        const int k = leaves[i].bin = std::min(kBins - 1, int((leaves[i].centre[axis] - mn[axis]) * scale));
        if (count[k]++ == 0) box[k] = leaves[i].node->volume;
        else Merge(box[k], leaves[i].node->volume, box[k]);
      }
      auto area = [](const btDbvtVolume& v) {
        const btVector3 e = v.Lengths();
        return e.x() * e.y() + e.y() * e.z() + e.z() * e.x();
      };
      float leftCost[kMaxBins] = {};
      btDbvtVolume acc;
      std::size_t accCount = 0;
      for (int k = 0; k < kBins - 1; ++k) {
        if (count[k]) {
          if (accCount == 0) acc = box[k];
          else Merge(acc, box[k], acc);
          accCount += count[k];
        }
        leftCost[k] = accCount ? area(acc) * float(accCount) : 0;
      }
      float best = BT_LARGE_FLOAT;
      int bestBin = -1;
      accCount = 0;
      std::size_t leftCount = n;
      for (int k = kBins - 1; k > 0; --k) {
        if (count[k]) {
          if (accCount == 0) acc = box[k];
          else Merge(acc, box[k], acc);
          accCount += count[k];
        }
        leftCount -= count[k];
        if (accCount == 0 || leftCount == 0) continue;
        const float cost = leftCost[k - 1] + area(acc) * float(accCount);
        if (cost < best) {
          best = cost;
          bestBin = k;
        }
      }
      if (bestBin > 0) {
        mid = std::size_t(std::partition(leaves, leaves + n, [&](const BuildLeaf& l) { return l.bin < bestBin; }) -
                          leaves);
        split = mid > 0 && mid < n;
      }
    }
    if (!split) {
      mid = n / 2;
      std::nth_element(leaves, leaves + mid, leaves + n,
                       [axis](const BuildLeaf& a, const BuildLeaf& b) { return a.centre[axis] < b.centre[axis]; });
    }
    auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    node->parent = parent;
    node->childs[0] = Build(leaves, mid, node, depth + 1);
    node->childs[1] = Build(leaves + mid, n - mid, node, depth + 1);
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
  }

  // Rebuilds static trees that took many insertions since their last build.
  void OptimizeTrees() {
    Flush();
    for (int i : {int(kSolidStatic), int(kTriggerStatic)}) {
      Tree& t = trees[i];
      if (t.insertsSinceOptimize < 64 || t.insertsSinceOptimize * 10 < t.size) continue;
      Rebuild(t.broadphase.m_sets[0], {});
      t.broadphase.m_sets[1].optimizeTopDown(8);
      t.insertsSinceOptimize = 0;
    }
  }

  // ------------------------------------------------------------ bodies

  void BuildShape(PhysicsBody& b) {
    const ColliderShape s = b.collider->shape();
    const Vec3 scale = glm::abs(b.transform->lossyScale());
    b.scale = scale;
    b.kind = s.kind;
    b.upright = s.upright;
    b.meshData.reset();
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        const Vec3 h = glm::max(glm::abs(s.size) * scale * 0.5f, Vec3(kMinExtent));
        b.half = Bt(h);
        auto box = std::make_unique<btBoxShape>(b.half);
        // A smaller margin than Bullet's default keeps box corners sharp.
        box->setMargin(std::min<btScalar>(0.01f, std::min({h.x, h.y, h.z}) * 0.5f));
        b.half = box->getHalfExtentsWithMargin();
        b.shape = std::move(box);
        break;
      }
      case ColliderShape::Kind::Sphere: {
        b.radius = std::max(std::abs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
        b.shape = std::make_unique<btSphereShape>(b.radius);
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
        b.axis = axis;
        if (axis == 0) b.shape = std::make_unique<btCapsuleShapeX>(r, segment);
        else if (axis == 2) b.shape = std::make_unique<btCapsuleShapeZ>(r, segment);
        else b.shape = std::make_unique<btCapsuleShape>(r, segment);
        break;
      }
      case ColliderShape::Kind::ConvexHull: {
        auto hull = std::make_unique<btConvexHullShape>();
        if (s.vertices) {
          for (const Vec3& v : *s.vertices) hull->addPoint(Bt(v * scale), false);
        }
        if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.005f);
        b.shape = std::move(hull);
        break;
      }
      case ColliderShape::Kind::TriangleMesh: {
        b.meshVertices.clear();
        b.meshIndices.clear();
        const std::size_t vcount = s.vertices ? s.vertices->size() : 0;
        if (s.vertices) {
          for (const Vec3& v : *s.vertices) {
            const Vec3 p = v * scale;
            b.meshVertices.insert(b.meshVertices.end(), {p.x, p.y, p.z});
          }
        }
        if (s.indices) {
          const std::size_t n = s.indices->size() / 3 * 3;
          for (std::size_t i = 0; i < n; i += 3) {
            const auto& idx = *s.indices;
            if (idx[i] >= vcount || idx[i + 1] >= vcount || idx[i + 2] >= vcount) {
              Log::Error("MeshCollider on '{}': triangle {} names a vertex outside 0..{}", b.object->name(), i / 3,
                         vcount);
              b.meshIndices.clear();
              break;
            }
            b.meshIndices.insert(b.meshIndices.end(), {int(idx[i]), int(idx[i + 1]), int(idx[i + 2])});
          }
        }
        if (b.meshIndices.empty()) {
          // An empty mesh: a point that nothing meets.
          b.shape = std::make_unique<btSphereShape>(kMinExtent);
          b.kind = ColliderShape::Kind::Sphere;
          b.radius = kMinExtent;
          break;
        }
        b.meshData = std::make_unique<btTriangleIndexVertexArray>(
            int(b.meshIndices.size() / 3), b.meshIndices.data(), int(3 * sizeof(int)), int(vcount),
            b.meshVertices.data(), int(3 * sizeof(btScalar)));
        b.shape = std::make_unique<btBvhTriangleMeshShape>(b.meshData.get(), true);
        break;
      }
    }
    b.co.setCollisionShape(b.shape.get());
  }

  void UpdatePose(PhysicsBody& b) {
    const Transform& t = *b.transform;
    if (glm::abs(t.lossyScale()) != b.scale) {
      BuildShape(b);
    }
    const Vec3 c = t.TransformPoint(b.collider->center());
    const Quat q = b.upright ? QuatIdentity() : t.rotation();
    b.pose = btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(c));
    b.co.setWorldTransform(b.pose);
    b.shape->getAabb(b.pose, b.aabbMin, b.aabbMax);
    if (b.tree >= 0) {
      trees[b.tree].broadphase.setAabb(b.co.getBroadphaseHandle(), b.aabbMin, b.aabbMax, &dispatcher);
    }
  }

  void MarkDirty(PhysicsBody& b) {
    if (b.dirty) return;
    b.dirty = true;
    serialFlags[b.serial] |= kDirty;
    dirty.push_back(&b);
  }

  PhysicsBody& Add(Collider& c) {
    auto owned = std::make_unique<PhysicsBody>();
    PhysicsBody& b = *owned;
    b.collider = &c;
    b.ref = Ref<Collider>(&c);
    b.object = &c.gameObject();
    b.transform = &c.transform();
    b.serial = nextSerial++;
    serialFlags.push_back(0);
    b.layer = b.object->layer();
    b.trigger = c.isTrigger();
    b.moving = c.shape().upright;  // characters move
    b.co.setUserPointer(&b);
    b.co.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    BuildShape(b);
    b.version = b.transform->worldVersion();
    UpdatePose(b);
    b.pending = true;
    b.pendingIndex = pending.size();
    pending.push_back(&b);
    b.index = bodies.size();
    bodies.push_back(std::move(owned));
    watch.push_back({b.transform, b.object, b.version, b.layer});
    fresh.push_back(&b);
    MarkDirty(b);
    return b;
  }

  void Remove(PhysicsBody& b) {
    RemoveFromTree(b);
    b.retired = true;
    serialFlags[b.serial] |= kRetired;
    const std::size_t i = b.index;
    std::unique_ptr<PhysicsBody> owned = std::move(bodies[i]);
    if (i + 1 != bodies.size()) {
      bodies[i] = std::move(bodies.back());
      bodies[i]->index = i;
      watch[i] = watch.back();
    }
    bodies.pop_back();
    watch.pop_back();
    // The colliders left on the object take their listeners afresh: a new
    // component may reuse this one's address.
    if (!b.object->destroying()) {
      for (const auto& c : b.object->components()) {
        if (auto* other = dynamic_cast<Collider*>(c.get()); other && other->body_) other->body_->listenersKnown = false;
      }
    }
    retired.push_back(std::move(owned));
  }

  void Changed(PhysicsBody& b) {
    BuildShape(b);
    b.trigger = b.collider->isTrigger();
    UpdatePose(b);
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
      if (b->retired || b->transform->worldVersion() == b->version) continue;
      b->version = b->transform->worldVersion();
      UpdatePose(*b);
      Watched(*b);
      MarkDirty(*b);
    }
  }

  void Sync() {
    fresh.clear();
    const std::size_t n = watch.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i + 8 < n) {
        __builtin_prefetch(watch[i + 8].transform);
        __builtin_prefetch(watch[i + 8].object);
      }
      Watch& w = watch[i];
      const std::uint64_t v = w.transform->worldVersion();
      const int layer = w.object->layer();
      if (v == w.version && layer == w.layer) continue;
      PhysicsBody& b = *bodies[i];
      if (v != w.version) {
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
    if (!Convex(a.kind) && !Convex(b.kind)) return false;
    if (Convex(a.kind) && Convex(b.kind)) return GjkOverlap(a, b);
    AnyContact result;
    trees[0].world->contactPairTest(&a.co, &b.co, result);
    return result.hit;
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
    const auto* sa = static_cast<const btConvexShape*>(a.shape.get());
    const auto* sb = static_cast<const btConvexShape*>(b.shape.get());
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (!btGjkEpaSolver2::Distance(sa, a.pose, sb, b.pose, guess, r)) return true;  // cores intersect
    return r.distance <= sa->getMargin() + sb->getMargin();
  }

  // A sphere against any convex body.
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
        const auto* hull = static_cast<const btConvexShape*>(o.shape.get());
        if (!btGjkEpaSolver2::Distance(&sphere, at, hull, o.pose, o.pose.getOrigin() - c, res)) return true;
        return res.distance <= sphere.getMargin() + hull->getMargin();
      }
      case K::TriangleMesh: {
        btSphereShape sphere(r);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
        AnyContact result;
        trees[0].world->contactPairTest(&probe, &o.co, result);
        return result.hit;
      }
    }
    return false;
  }

  // Nearest positive ray parameter on a body, not counting a body that holds
  // the origin.
  bool RayBody(const btVector3& o, const btVector3& d, btScalar tmax, PhysicsBody& b, RayResult& out) {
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
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), o),
                                        btTransform(btQuaternion::getIdentity(), to), &b.co, b.shape.get(), b.pose,
                                        cb);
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

  void FindPairs(PhysicsBody& b) {
    struct Collector : btDbvt::ICollide {
      Impl* impl;
      PhysicsBody* self;
      void Process(const btDbvtNode* leaf) override {
        PhysicsBody* other = BodyOf(static_cast<btBroadphaseProxy*>(leaf->data));
        if (!other || other == self || other->object == self->object) return;
        if (!self->trigger && !other->trigger) return;
        if (other->dirty && other->serial < self->serial) return;  // found from its side
        if (!TestAabbAgainstAabb2(self->aabbMin, self->aabbMax, other->aabbMin, other->aabbMax)) return;
        if (Ignored(self->layer, other->layer)) return;
        if (!impl->Overlap(*self, *other)) return;
        PhysicsBody* lo = self->serial < other->serial ? self : other;
        PhysicsBody* hi = lo == self ? other : self;
        impl->found.push_back({Key(*lo, *hi), lo, hi});
      }
    } collector;
    collector.impl = this;
    collector.self = &b;
    const btDbvtVolume volume = btDbvtVolume::FromMM(b.aabbMin, b.aabbMax);
    for (int i = b.trigger ? 0 : int(kTriggerStatic); i < kTreeCount; ++i) {
      Tree& t = trees[i];
      if (t.size == 0) continue;
      if (!IsMovingTree(i) && !AnyPairable(1u << b.layer, t.layers)) continue;
      for (btDbvt& set : t.broadphase.m_sets) {
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, nodeStack, collector);
      }
    }
  }

  // The new overlaps of a pair of bodies met by a tree-against-tree walk:
  // the same tests, and the same side's view, as FindPairs.
  void TestPair(PhysicsBody& a, PhysicsBody& b) {
    if (!a.dirty && !b.dirty) return;
    if (&a == &b || a.object == b.object || (!a.trigger && !b.trigger)) return;
    // FindPairs meets a pair from its dirty side, the lower serial if both.
    PhysicsBody* self = &a;
    PhysicsBody* other = &b;
    if (!a.dirty || (b.dirty && b.serial < a.serial)) std::swap(self, other);
    if (!TestAabbAgainstAabb2(self->aabbMin, self->aabbMax, other->aabbMin, other->aabbMax)) return;
    if (Ignored(self->layer, other->layer)) return;
    if (!Overlap(*self, *other)) return;
    PhysicsBody* lo = self->serial < other->serial ? self : other;
    PhysicsBody* hi = lo == self ? other : self;
    found.push_back({Key(*lo, *hi), lo, hi});
  }

  // Every new overlap when most bodies are dirty (a level's start): the
  // trees walked against each other instead of one query per body.
  void FindAllPairs() {
    struct Collector : btDbvt::ICollide {
      Impl* impl;
      void Process(const btDbvtNode* x, const btDbvtNode* y) override {
        PhysicsBody* a = BodyOf(static_cast<btBroadphaseProxy*>(x->data));
        PhysicsBody* b = BodyOf(static_cast<btBroadphaseProxy*>(y->data));
        if (a && b) impl->TestPair(*a, *b);
      }
    } collector;
    collector.impl = this;
    // Pairs of trees holding at least one trigger side.
    static constexpr int kTreePairs[][2] = {{kTriggerStatic, kTriggerStatic}, {kTriggerStatic, kTriggerMoving},
                                            {kTriggerStatic, kSolidStatic},   {kTriggerStatic, kSolidMoving},
                                            {kTriggerMoving, kTriggerMoving}, {kTriggerMoving, kSolidStatic},
                                            {kTriggerMoving, kSolidMoving}};
    for (const auto& tp : kTreePairs) {
      Tree& ta = trees[tp[0]];
      Tree& tb = trees[tp[1]];
      if (ta.size == 0 || tb.size == 0) continue;
      // Static trees keep their layer counts; moving bodies may have changed
      // layer since the sync, so their trees are always walked.
      if (!IsMovingTree(tp[0]) && !IsMovingTree(tp[1]) && !AnyPairable(ta.layers, tb.layers)) continue;
      for (int sa = 0; sa < 2; ++sa) {
        // Within one tree, each pair of sets once.
        for (int sb = tp[0] == tp[1] ? sa : 0; sb < 2; ++sb) {
          const btDbvtNode* ra = ta.broadphase.m_sets[sa].m_root;
          const btDbvtNode* rb = tb.broadphase.m_sets[sb].m_root;
          if (ra && rb) ta.broadphase.m_sets[sa].collideTTpersistentStack(ra, rb, collector);
        }
      }
    }
  }

  void UpdatePairs() {
    for (auto& r : reports) r.clear();
    found.clear();
    if (dirty.size() >= 256 && dirty.size() * 4 >= bodies.size()) {
      FindAllPairs();
    } else {
      for (PhysicsBody* b : dirty) {
        if (!b->retired) FindPairs(*b);
      }
    }
    std::sort(found.begin(), found.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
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
  static const std::vector<Component*>& Listeners(PhysicsBody& b) {
    const auto& components = b.object->components();
    std::uint64_t print = components.size();
    for (const auto& c : components) print = print * 0x9E3779B97F4A7C15ull + std::uint64_t(std::uintptr_t(c.get()));
    if (b.listenersKnown && print == b.componentPrint) return b.listeners;
    b.listeners.clear();
    for (const auto& c : components) {
      if (!dynamic_cast<Collider*>(c.get())) b.listeners.push_back(c.get());
    }
    b.componentPrint = print;
    b.listenersKnown = true;
    return b.listeners;
  }

  static void DeliverTo(PhysicsBody& self, PhysicsBody& other, ReportKind kind) {
    if (!Receives(self)) return;
    // A collider still in the world is alive; a retired one may be gone.
    Collider* otherCollider = other.retired ? other.ref.get() : other.collider;
    if (!otherCollider) return;
    const std::vector<Component*>& listeners = Listeners(self);
    for (std::size_t k = 0; k < listeners.size(); ++k) {
      if (!Receives(self)) return;
      Component& c = *listeners[k];
      switch (kind) {
        case ReportKind::Enter: ComponentHooks::TriggerEnter(c, *otherCollider); break;
        case ReportKind::Stay: ComponentHooks::TriggerStay(c, *otherCollider); break;
        case ReportKind::Exit: ComponentHooks::TriggerExit(c, *otherCollider); break;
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
    // Sync first: bodies still waiting for their tree move without tree updates.
    Sync();
    OptimizeTrees();
    if (Physics::layerTableVersion() != tableVersion) {
      tableVersion = Physics::layerTableVersion();
      for (auto& b : bodies) MarkDirty(*b);
    }
    // Bodies switched off before this step; freed once their exits are out.
    std::vector<std::unique_ptr<PhysicsBody>> leaving = std::move(retired);
    retired.clear();
    UpdatePairs();
    Deliver();
    // Reports may name pairs of bodies retired during delivery; those stay in
    // `retired` for the next step. Drop `leaving` only now.
    for (auto& r : reports) r.clear();
  }

  // ------------------------------------------------------------ queries

  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask,
                                    QueryTriggers triggers) {
    const float len = glm::length(direction);
    if (!(len > kTiny) || !(maxDistance > 0)) return std::nullopt;
    OptimizeTrees();
    SyncFresh();
    const btVector3 o = Bt(origin);
    const btVector3 d = Bt(direction / len);
    btScalar best = std::min(maxDistance, 1e7f);
    const btVector3 inv(d.x() != 0 ? 1 / d.x() : BT_LARGE_FLOAT, d.y() != 0 ? 1 / d.y() : BT_LARGE_FLOAT,
                        d.z() != 0 ? 1 / d.z() : BT_LARGE_FLOAT);
    PhysicsBody* hitBody = nullptr;
    btVector3 hitNormal(0, 1, 0);
    const int last = triggers == QueryTriggers::Collide ? kTreeCount : int(kTriggerStatic);
    struct Entry {
      const btDbvtNode* node;
      btScalar t;
    };
    Entry stack[256];
    for (int ti = 0; ti < last; ++ti) {
      Tree& tree = trees[ti];
      if (tree.size == 0) continue;
      // Moving bodies (characters) may change layer between steps: read it live.
      const bool live = IsMovingTree(ti);
      if (!live && !(tree.layers & mask)) continue;
      for (btDbvt& set : tree.broadphase.m_sets) {
        if (!set.m_root) continue;
        int top = 0;
        btScalar t;
        if (!RayAabb(o, inv, set.m_root->volume.Mins(), set.m_root->volume.Maxs(), best, t)) continue;
        stack[top++] = {set.m_root, t};
        while (top > 0) {
          const Entry e = stack[--top];
          if (e.t > best) continue;
          if (e.node->isleaf()) {
            PhysicsBody* b = BodyOf(static_cast<btBroadphaseProxy*>(e.node->data));
            if (!b || !((mask >> (live ? b->object->layer() : b->layer)) & 1u)) continue;
            RayResult r;
            if (RayBody(o, d, best, *b, r) && r.t <= best && !b->object->destroying()) {
              best = r.t;
              hitBody = b;
              hitNormal = r.normal;
            }
            continue;
          }
          const btDbvtNode* c0 = e.node->childs[0];
          const btDbvtNode* c1 = e.node->childs[1];
          btScalar t0, t1;
          const bool h0 = RayAabb(o, inv, c0->volume.Mins(), c0->volume.Maxs(), best, t0);
          const bool h1 = RayAabb(o, inv, c1->volume.Mins(), c1->volume.Maxs(), best, t1);
          if (top + 2 > 256) {
            Log::Error("Physics ray: broadphase tree too deep");
            break;
          }
          // Nearer child on top of the stack.
          if (h0 && h1) {
            if (t0 < t1) {
              stack[top++] = {c1, t1};
              stack[top++] = {c0, t0};
            } else {
              stack[top++] = {c0, t0};
              stack[top++] = {c1, t1};
            }
          } else if (h0) {
            stack[top++] = {c0, t0};
          } else if (h1) {
            stack[top++] = {c1, t1};
          }
        }
      }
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
    struct Collector : btDbvt::ICollide {
      Impl* impl;
      btVector3 c;
      btScalar r;
      std::uint32_t mask;
      bool live = false;
      void Process(const btDbvtNode* leaf) override {
        PhysicsBody* b = BodyOf(static_cast<btBroadphaseProxy*>(leaf->data));
        if (!b || !((mask >> (live ? b->object->layer() : b->layer)) & 1u)) return;
        if (!impl->SphereOverlaps(c, r, *b) || b->object->destroying()) return;
        impl->overlapScratch.push_back({float((b->pose.getOrigin() - c).length2()), b->serial, b->collider});
      }
    } collector;
    collector.impl = this;
    collector.c = Bt(centre);
    collector.r = radius;
    collector.mask = mask;
    const btVector3 ext(radius, radius, radius);
    const btDbvtVolume volume = btDbvtVolume::FromMM(collector.c - ext, collector.c + ext);
    const int last = triggers == QueryTriggers::Collide ? kTreeCount : int(kTriggerStatic);
    for (int ti = 0; ti < last; ++ti) {
      Tree& tree = trees[ti];
      if (tree.size == 0) continue;
      collector.live = IsMovingTree(ti);
      if (!collector.live && !(tree.layers & mask)) continue;
      for (btDbvt& set : tree.broadphase.m_sets) {
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, nodeStack, collector);
      }
    }
    std::sort(overlapScratch.begin(), overlapScratch.end(), [](const OverlapEntry& x, const OverlapEntry& y) {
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
  static bool Blocks(const PhysicsBody& self, const PhysicsBody& other) {
    if (&other == &self || other.trigger || other.retired || other.object->destroying()) return false;
    if (other.transform->IsChildOf(*self.transform)) return false;  // its own parts
    return !Ignored(self.object->layer(), other.object->layer());
  }

  SweepHit Sweep(PhysicsBody& self, const btConvexShape& shape, const btVector3& from, const btVector3& to) {
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
      Callback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
      PhysicsBody* self = nullptr;
      btVector3 dir, sweptMin, sweptMax;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* other = BodyOf(proxy);
        // The broadphase boxes are padded: the exact ones rule out more.
        return other && TestAabbAgainstAabb2(sweptMin, sweptMax, other->aabbMin, other->aabbMax) &&
               Blocks(*self, *other);
      }
      btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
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
    for (int ti : {int(kSolidStatic), int(kSolidMoving)}) {
      if (trees[ti].size == 0) continue;
      Callback cb(from, to);
      cb.self = &self;
      cb.dir = delta.normalized();
      cb.sweptMin = min0;
      cb.sweptMax = max0;
      trees[ti].world->convexSweepTest(&shape, a, b, cb, 0);
      if (cb.hasHit() && cb.m_closestHitFraction < best.fraction) {
        best.hit = true;
        best.fraction = cb.m_closestHitFraction;
        best.normal = cb.m_hitNormalWorld.normalized();
      }
    }
    return best;
  }

  // Whether the capsule at `pos` may overlap a blocking collider: the cheap
  // tests first, so that Bullet's contact test runs only near contact.
  bool MayOverlap(PhysicsBody& self, const btVector3& pos) {
    self.pose.setOrigin(pos);
    btVector3 mn, mx;
    self.shape->getAabb(self.pose, mn, mx);
    struct Collector : btDbvt::ICollide {
      PhysicsBody* self;
      btVector3 mn, mx;
      bool maybe = false;
      void Process(const btDbvtNode* leaf) override {
        if (maybe) return;
        const PhysicsBody* other = BodyOf(static_cast<btBroadphaseProxy*>(leaf->data));
        if (!other || !Blocks(*self, *other)) return;
        if (!TestAabbAgainstAabb2(mn, mx, other->aabbMin, other->aabbMax)) return;
        using K = ColliderShape::Kind;
        if (other->kind == K::Box) {
          maybe = CapsuleBoxQuick(*self, *other) != 0;
        } else if (other->kind == K::Capsule) {
          btVector3 a0, a1, b0, b1;
          self->Segment(a0, a1);
          other->Segment(b0, b1);
          const btScalar r = self->radius + other->radius;
          maybe = SegmentSegmentDistance2(a0, a1, b0, b1) < r * r;
        } else if (other->kind == K::Sphere) {
          btVector3 a0, a1;
          self->Segment(a0, a1);
          const btVector3 c = other->pose.getOrigin();
          const btScalar r = self->radius + other->radius;
          maybe = (c - ClosestOnSegment(c, a0, a1)).length2() < r * r;
        } else {
          maybe = true;
        }
      }
    } collector;
    collector.self = &self;
    collector.mn = mn;
    collector.mx = mx;
    const btDbvtVolume volume = btDbvtVolume::FromMM(mn, mx);
    for (int ti : {int(kSolidStatic), int(kSolidMoving)}) {
      for (btDbvt& set : trees[ti].broadphase.m_sets) {
        if (set.m_root && !collector.maybe) set.collideTVNoStackAlloc(set.m_root, volume, nodeStack, collector);
      }
    }
    return collector.maybe;
  }

  // Pushes the capsule at `pos` out of whatever blocking collider it overlaps.
  void Depenetrate(PhysicsBody& self, btVector3& pos, float skin) {
    if (!MayOverlap(self, pos)) return;
    struct Callback : btCollisionWorld::ContactResultCallback {
      PhysicsBody* self = nullptr;
      btScalar deepest = 0;
      btVector3 push{0, 0, 0};
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* other = BodyOf(proxy);
        return other && Blocks(*self, *other);
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
        if (d < deepest) {
          deepest = d;
          const bool selfIsA = w0->getCollisionObject() == &self->co;
          push = (selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
        }
        return 0;
      }
    };
    for (int iteration = 0; iteration < 4; ++iteration) {
      self.co.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
      Callback cb;
      cb.self = &self;
      for (int ti : {int(kSolidStatic), int(kSolidMoving)}) {
        if (trees[ti].size) trees[ti].world->contactTest(&self.co, cb);
      }
      if (cb.deepest > -1e-4f) break;
      pos += cb.push + cb.push.normalized() * std::min(skin, 0.01f);
    }
  }

  CollisionFlags Move(CharacterController& cc, PhysicsBody& self, Vec3 displacement) {
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
      Log::Error("CharacterController on '{}': Move by a displacement that is not finite", self.object->name());
      return CollisionFlags::None;
    }
    Flush();
    Transform& transform = cc.transform();
    if (transform.worldVersion() != self.version) {
      self.version = transform.worldVersion();
      UpdatePose(self);
      Watched(self);
    }
    const auto& shape = static_cast<const btConvexShape&>(*self.shape);
    const float skin = cc.skinWidth();
    const float groundCos = std::cos(cc.slopeLimit() * kDeg2Rad);
    const btVector3 start = self.pose.getOrigin();
    btVector3 pos = start;
    CollisionFlags flags = CollisionFlags::None;
    const bool wasGrounded = cc.isGrounded();

    Depenetrate(self, pos, skin);

    auto classify = [&](const btVector3& n) {
      if (n.y() >= groundCos) flags |= CollisionFlags::Below;
      else if (n.y() <= -0.7f) flags |= CollisionFlags::Above;
      else flags |= CollisionFlags::Sides;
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
      const SweepHit hit = Sweep(self, shape, pos, pos + btVector3(0, amount > 0 ? probe : -probe, 0));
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

    Depenetrate(self, pos, skin);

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
  for (auto& b : impl_->bodies) b->collider->body_ = nullptr;
}

void PhysicsWorld::PhysicsStep(float /*fixedDelta*/) {
  if (impl_->delivering) return;
  impl_->Step();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask, QueryTriggers triggers) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, triggers);
}

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers,
                                 std::vector<Collider*>& out) {
  impl_->OverlapSphere(centre, radius, layerMask, triggers, out);
}

std::size_t PhysicsWorld::colliderCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::overlapCount() const { return impl_->pairs.size(); }
std::size_t PhysicsWorld::movingCount() const {
  return impl_->trees[kSolidMoving].size + impl_->trees[kTriggerMoving].size;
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
  if (b.transform->worldVersion() != b.version) {
    b.version = b.transform->worldVersion();
    impl_->UpdatePose(b);
    impl_->Watched(b);
    impl_->NoteMoved(b);
  }
  return {Gl(b.aabbMin), Gl(b.aabbMax)};
}

}  // namespace engine
