/*
 * Moves a character's capsule through the world by sweeping it against blocking solids. Move
 * brings trees and pose up to date, pushes the capsule out of overlaps, makes the horizontal part
 * with a possible step up, then the vertical part, and pushes out once more. A Walk carries the
 * position and touch flags through these stages, and the transform is written once at the end. The
 * overlap tests use the body's own pose as scratch, so it has to be taken from the transform again
 * afterwards.
 */
#include "engine/physics/CharacterMotion.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BodyRegistry.hpp"
#include "engine/physics/BroadphaseTrees.hpp"
#include "engine/physics/BulletShape.hpp"
#include "engine/physics/CollisionLayers.hpp"
#include "engine/physics/ContactWorld.hpp"
#include "engine/physics/Narrowphase.hpp"

namespace engine::detail {

// One move's state: where the capsule is and what it touched so far.
class CharacterMotion::Walk {
 public:
  // The start is the body's stored pose, so it must be current before a Walk is made. A slope
  // limit of 45 degrees gives a groundCos_ of about 0.707, compared with the y of a hit's normal.
  Walk(CharacterMotion& motion, PhysicsBody& self, const btConvexShape& shape,
       const CharacterController& cc)
      : pos(self.pose.getOrigin()),
        motion_(motion),
        self_(self),
        shape_(shape),
        skin_(cc.skinWidth()),
        groundCos_(std::cos(cc.slopeLimit() * kDeg2Rad)) {}

  // Collide and slide; with `stopOnGround` a floor hit ends the move.
  void Slide(btVector3 move, bool stopOnGround) {
    // Each pass meets one surface and goes on along it; four passes bound the work in corners, and
    // any movement then left is dropped.
    for (int iteration = 0; iteration < 4; ++iteration) {
      const btScalar len = move.length();
      if (len < 1e-5f) return;
      // Probe a skin further than the move, so that it ends a skin away.
      const btScalar probe = len + skin_;
      const SweepHit hit = motion_.Sweep(self_, shape_, pos, pos + move * (probe / len));
      if (!hit.hit) {
        pos += move;
        return;
      }
      // A move of 1 with skin 0.02 probes 1.02; a hit at fraction 0.5 lies 0.51 away, so the
      // capsule travels 0.49. When the surface is already nearer than the skin, the result is
      // negative and clamps to 0.
      const btScalar travel = btClamped<btScalar>(hit.fraction * probe - skin_, 0, len);
      pos += move * (travel / len);
      Classify(hit.normal);
      // Without this a downward move would turn into a slide down a slope that counts as floor.
      if (stopOnGround && hit.normal.y() >= groundCos_) return;
      // The part of the remaining move that goes into the surface is taken off: (0.5, 0, 0)
      // against normal (-0.6, 0, 0.8) leaves (0.32, 0, 0.24).
      btVector3 rest = move * (1 - travel / len);
      rest -= hit.normal * rest.dot(hit.normal);
      move = rest;
    }
  }

  // Vertical travel up to `amount` (signed); returns the travel made.
  btScalar Vertical(btScalar amount) {
    if (btFabs(amount) < 1e-6f) return 0;
    const btScalar probe = btFabs(amount) + skin_;
    const SweepHit hit =
        motion_.Sweep(self_, shape_, pos, pos + btVector3(0, amount > 0 ? probe : -probe, 0));
    if (!hit.hit) {
      pos += btVector3(0, amount, 0);
      return amount;
    }
    const btScalar travel = btClamped<btScalar>(hit.fraction * probe - skin_, 0, btFabs(amount));
    pos.setY(pos.y() + (amount > 0 ? travel : -travel));
    Classify(hit.normal);
    return amount > 0 ? travel : -travel;
  }

  // Slides along `horizontal`; when blocked, tries again raised by `step`
  // and back down by what was climbed (and the skin, to find the ground it
  // stood on), keeping that only if it got further and ended on ground.
  // Returns whether it kept the step.
  bool Horizontal(const btVector3& horizontal, btScalar step) {
    const btVector3 before = pos;
    Slide(horizontal, false);
    // Only a side touch is worth a retry; a free path or plain ground keeps the first slide.
    if (!Any(flags & CollisionFlags::Sides) || step <= 0) return false;
    const btVector3 slid = pos;
    const CollisionFlags slidFlags = flags;
    pos = before;
    // Under a low ceiling the raise is shorter than `step`, so the way down is measured from `up`.
    const btScalar up = Vertical(step);
    flags = CollisionFlags::None;  // the raise is not a touch
    Slide(horizontal, false);
    // A raise of 0.3 with skin 0.02 goes down by up to 0.34.
    if (up > 0) Vertical(-(up + 2 * skin_));
    // The measure is scaled by the length of `horizontal`: for a move of 0.1, the raised try must
    // get more than 0.001 further.
    auto progress = [&](const btVector3& p) { return (p - before).dot(horizontal); };
    if (Any(flags & CollisionFlags::Below) && progress(pos) > progress(slid) + 1e-4f) return true;
    // Position and flags go back together, so a failed try leaves no trace in the result.
    pos = slid;
    flags = slidFlags;
    return false;
  }

  void PushOut() { motion_.Depenetrate(self_, shape_, pos, skin_); }

  btVector3 pos;
  CollisionFlags flags = CollisionFlags::None;

 private:
  void Classify(const btVector3& n) {
    // Ground steeper than the slope limit counts as Sides, which also makes Horizontal try a step
    // there.
    if (n.y() >= groundCos_)
      flags |= CollisionFlags::Below;
    else if (n.y() <= -0.7f)
      flags |= CollisionFlags::Above;
    else
      flags |= CollisionFlags::Sides;
  }

  CharacterMotion& motion_;
  PhysicsBody& self_;
  const btConvexShape& shape_;
  const float skin_;
  const float groundCos_;
};

CharacterMotion::Result CharacterMotion::Move(CharacterController& cc, PhysicsBody& self,
                                              Vec3 displacement) {
  // A NaN or infinity would otherwise end up in the transform's position.
  if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
      !std::isfinite(displacement.z)) {
    Log::Error("CharacterController on '{}': Move by a displacement that is not finite",
               self.object->name());
    return {};
  }
  // Sweeps search only the trees, so waiting bodies must go in first. This also poses the
  // character itself if it is new, before Follow takes any later change of its transform.
  bodies_.FlushPending();
  layers_.Refresh();
  bodies_.Follow(self);
  const BulletShape selfShape(self);
  Walk walk(*this, self, *selfShape.convex(), cc);
  const btVector3 start = walk.pos;
  const bool wasGrounded = cc.isGrounded();

  walk.PushOut();
  const btVector3 horizontal(displacement.x, 0, displacement.z);
  bool landed = false;  // standing on a step already
  if (horizontal.length2() > 1e-10f) {
    // In the air and moving up, the character climbs no ledges.
    const btScalar step = (wasGrounded || displacement.y <= 0) ? cc.stepOffset() : 0;
    // A kept step has already come down onto ground, so a downward move is not made a second time;
    // an upward one still is.
    landed = walk.Horizontal(horizontal, step) && displacement.y <= 0;
  }
  if (!landed && btFabs(displacement.y) > 1e-7f) {
    // Downward travel slides, so that the capsule runs down slopes too steep to stand on, while
    // upward travel just stops at a ceiling.
    if (displacement.y < 0)
      walk.Slide(btVector3(0, displacement.y, 0), true);
    else
      walk.Vertical(displacement.y);
  }
  walk.PushOut();

  // `pos` is the capsule's centre, which may be offset from the object, so the difference is
  // applied and not the position itself.
  const Vec3 delta = Gl(walk.pos - start);
  Transform& transform = cc.transform();
  transform.SetPosition(transform.position() + delta);
  bodies_.Repose(self);  // the sweeps moved the pose about
  // Repose has taken the new version, so the next Sync sees no move here and would not mark the
  // body.
  bodies_.MarkDirty(self);
  return {true, walk.flags, delta};
}

// Whether `other` blocks the character `self`.
bool CharacterMotion::Blocks(const PhysicsBody& self, const PhysicsBody& other) const {
  if (&other == &self || other.trigger || other.retired || other.object->destroying()) return false;
  if (other.transform->IsChildOf(*self.transform)) return false;  // its own parts
  // The layers are read from the objects, so a change since the last sync already counts.
  return !layers_.Ignored(self.object->layer(), other.object->layer());
}

CharacterMotion::SweepHit CharacterMotion::Sweep(PhysicsBody& self, const btConvexShape& shape,
                                                 const btVector3& from, const btVector3& to) {
  struct Callback : btCollisionWorld::ClosestConvexResultCallback {
    Callback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
    btVector3 dir;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                              r.m_hitNormalLocal;
      // Returning the present fraction leaves the result as it was, so a surface the capsule
      // touches does not hold it back when it leaves or moves along it.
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
  // The capsule does not turn during the sweep, so the box around both end boxes covers the whole
  // path.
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
  // A large number stands in for the inverse of a zero component, avoiding a division by zero.
  const btVector3 inv(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0],
                      dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                      dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
  const unsigned signs[3] = {inv[0] < 0, inv[1] < 0, inv[2] < 0};
  const btScalar length = dir.dot(delta);
  trees_.ForSolids({Gl(min0), Gl(max0)}, [&](PhysicsBody& other) {
    // A box from x = 2 to 4 and a capsule reaching 0.5 to each side give 1.5 to 4.5 for the
    // centre's ray.
    const btVector3 bounds[2] = {Bt(other.box.min) - castMax, Bt(other.box.max) - castMin};
    btScalar tmin = 0;
    if (!btRayAabb2(from, inv, signs, bounds, tmin, 0, length)) return true;
    if (!Blocks(self, other)) return true;
    const BulletShape target(other);
    Probe probe(other, target.get());
    btCollisionWorld::objectQuerySingle(&shape, a, b, &probe.object, target.get(), other.pose, cb,
                                        0);
    // At fraction 0 no nearer hit is possible, so the search ends.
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
bool CharacterMotion::MayOverlap(PhysicsBody& self, const btVector3& pos) {
  // BoxOf, the segment and the quick box test work from the body's pose, so it has to be at `pos`
  // first.
  self.pose.setOrigin(pos);
  const Aabb box = BoxOf(self);
  bool maybe = false;
  trees_.ForSolids(box, [&](PhysicsBody& other) {
    if (!Blocks(self, other)) return true;
    using K = ColliderShape::Kind;
    if (other.kind == K::Box) {
      maybe = CapsuleBoxQuick(self, other) != 0;
    } else if (other.kind == K::Capsule) {
      btVector3 a0, a1, b0, b1;
      self.Segment(a0, a1);
      other.Segment(b0, b1);
      const btScalar r = self.radius + other.radius;
      // Distances are compared squared: radii 0.5 and 0.3 overlap below 0.64, and mere touching
      // does not count.
      maybe = SegmentSegmentDistance2(a0, a1, b0, b1) < r * r;
    } else if (other.kind == K::Sphere) {
      btVector3 a0, a1;
      self.Segment(a0, a1);
      const btVector3 c = other.pose.getOrigin();
      const btScalar r = self.radius + other.radius;
      maybe = (c - ClosestOnSegment(c, a0, a1)).length2() < r * r;
    } else {
      // Hulls and meshes get no cheap test here; overlapping boxes are enough to call for the full
      // one.
      maybe = true;
    }
    return !maybe;
  });
  return maybe;
}

// Pushes the capsule at `pos` out of whatever blocking collider it overlaps.
void CharacterMotion::Depenetrate(PhysicsBody& self, const btCollisionShape& shape, btVector3& pos,
                                  float skin) {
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
        // Bullet's normal points from B towards A, so it is turned round when the character is B.
        // A distance of -0.05 then gives a push of length 0.05 away from the other collider.
        const bool selfIsA = w0->getCollisionObject() == self;
        push = (selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
      }
      return 0;
    }
  };
  // Each pass resolves only the deepest contact and tests again from the new position, so a
  // capsule caught between two walls is freed from them in turn.
  for (int iteration = 0; iteration < 4; ++iteration) {
    const btTransform at(btQuaternion::getIdentity(), pos);
    Probe me(at, &shape);
    self.pose = at;
    Callback cb;
    cb.self = &me.object;
    btVector3 mn, mx;
    shape.getAabb(at, mn, mx);
    trees_.ForSolids({Gl(mn), Gl(mx)}, [&](PhysicsBody& other) {
      if (!Blocks(self, other)) return true;
      const BulletShape target(other);
      Probe probe(other, target.get());
      contacts_.Contacts(me.object, probe.object, cb);
      return true;
    });
    // Overlaps under 0.0001 are left. With no contact `deepest` is still 0, so this also keeps a
    // zero push from being normalized.
    if (cb.deepest > -1e-4f) break;
    // Goes slightly past the surface: a depth of 0.05 with skin 0.02 moves the capsule 0.06.
    pos += cb.push + cb.push.normalized() * std::min(skin, 0.01f);
  }
}

}  // namespace engine::detail
