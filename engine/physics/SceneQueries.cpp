/*
 * Answers ray and sphere queries by walking the broadphase trees and running exact tests on the
 * bodies they yield. Both pick trees with ForQueryTrees and filter bodies with OnLayers. The ray
 * carries one shrinking limit through all the trees, while the sphere query gathers its hits in
 * `scratch_` and sorts them at the end. The trees must be current beforehand, which PhysicsWorld
 * sees to in PrepareQuery. `scratch_` is reused between calls, so sphere queries on one object
 * must not overlap in time.
 */
#include "engine/physics/SceneQueries.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/physics/BroadphaseTrees.hpp"
#include "engine/physics/Narrowphase.hpp"

namespace engine::detail {

namespace {

// Calls f(tree, live) for the trees a query of `triggers` on `mask` looks
// in; `live` when the tree's layers must be read from the objects.
template <class F>
void ForQueryTrees(BroadphaseTrees& trees, std::uint32_t mask, QueryTriggers triggers, F&& f) {
  // Relies on the solid kinds being numbered below kTriggerStatic.
  const int last = triggers == QueryTriggers::Collide ? kKindCount : int(kTriggerStatic);
  for (int kind = 0; kind < last; ++kind) {
    // Moving bodies (characters) may change layer between steps: read it live.
    const bool live = BroadphaseTrees::IsMovingKind(kind);
    // A moving body may sit in the tree of its former layer, so all moving trees are visited and
    // OnLayers decides.
    trees.ForTrees(kind, live ? ~0u : mask,
                   [&](int, BroadphaseTrees::Tree& tree) { f(tree.tree, live); });
  }
}

bool OnLayers(const PhysicsBody& b, std::uint32_t mask, bool live) {
  return (mask >> (live ? b.object->layer() : b.layer)) & 1u;
}

}  // namespace

std::optional<RaycastHit> SceneQueries::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t mask, QueryTriggers triggers) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is rejected too.
  if (!(len > kTiny) || !(maxDistance > 0)) return std::nullopt;
  const Vec3 dir = direction / len;
  const btVector3 o = Bt(origin);
  const btVector3 d = Bt(dir);
  // Keeps the limit finite for an infinite maxDistance; nothing beyond 1e7 is reported.
  float best = std::min(maxDistance, 1e7f);
  constexpr float kHuge = std::numeric_limits<float>::max();
  const Vec3 inv(dir.x != 0 ? 1 / dir.x : kHuge, dir.y != 0 ? 1 / dir.y : kHuge,
                 dir.z != 0 ? 1 / dir.z : kHuge);
  PhysicsBody* hitBody = nullptr;
  btVector3 hitNormal(0, 1, 0);
  ForQueryTrees(trees_, mask, triggers, [&](const AabbTree& tree, bool live) {
    // `best` is read as the hit distance below, so writing `tmax` has to reach it; it also lets a
    // hit in one tree shorten the search in the next.
    tree.Ray(origin, inv, best, [&](PhysicsBody* b, float& tmax) {
      if (!OnLayers(*b, mask, live)) return;
      RayResult r;
      // An object being destroyed must not shorten the ray, or it would hide the colliders behind
      // it.
      if (RayBody(o, d, tmax, *b, r) && r.t <= tmax && !b->object->destroying()) {
        tmax = r.t;
        hitBody = b;
        hitNormal = r.normal;
      }
    });
  });
  if (!hitBody) return std::nullopt;
  RaycastHit hit;
  hit.collider = hitBody->collider;
  hit.gameObject = hitBody->object;
  hit.distance = best;
  hit.point = Gl(o + d * best);
  hit.normal = Gl(hitNormal);
  return hit;
}

void SceneQueries::OverlapSphere(Vec3 centre, float radius, std::uint32_t mask,
                                 QueryTriggers triggers, std::vector<Collider*>& out) {
  // Rejects NaN as well as negative radii; a radius of 0 tests a single point.
  if (!(radius >= 0)) return;
  scratch_.clear();
  const btVector3 c = Bt(centre);
  const Aabb volume{centre - Vec3(radius), centre + Vec3(radius)};
  ForQueryTrees(trees_, mask, triggers, [&](const AabbTree& tree, bool live) {
    tree.Query(volume, [&](PhysicsBody* b) {
      // The body's own box is checked first to spare the costlier exact test. Returning true keeps
      // the walk going, as the query wants more than the first hit.
      if (!OnLayers(*b, mask, live) || !b->box.Overlaps(volume)) return true;
      if (!SphereOverlaps(c, radius, *b, contacts_) || b->object->destroying()) return true;
      scratch_.push_back({float((b->pose.getOrigin() - c).length2()), b->serial, b->collider});
      return true;
    });
  });
  // The serial settles equal distances, so the result does not depend on the order of the tree
  // walk.
  std::sort(scratch_.begin(), scratch_.end(), [](const OverlapEntry& x, const OverlapEntry& y) {
    return x.dist2 != y.dist2 ? x.dist2 < y.dist2 : x.serial < y.serial;
  });
  for (const OverlapEntry& e : scratch_) out.push_back(e.collider);
}

}  // namespace engine::detail
