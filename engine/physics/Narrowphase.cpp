/*
 * Answers ray and overlap questions about physics bodies, choosing the test by the kinds involved.
 * Boxes, spheres and capsules are mostly solved by direct formulas, while hulls and triangle
 * meshes go to Bullet. BodiesOverlap passes most sphere pairs to SphereOverlaps and tries
 * CapsuleBoxQuick before the costlier GJK. Ray directions must have unit length, because the
 * formulas leave out the division by it and hits are compared with tmax as distances. Nothing is
 * kept between calls.
 */
#include "engine/physics/Narrowphase.hpp"

#include <algorithm>
#include <utility>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletShape.hpp"
#include "engine/physics/ContactWorld.hpp"
#include "engine/physics/ShapeCache.hpp"

namespace engine::detail {

namespace {

using K = ColliderShape::Kind;

// A new kind counts as convex, and so goes to GJK, unless it is excluded here.
bool Convex(K k) {
  return k != K::TriangleMesh;
}

// Squared distance from a point in a box's frame to the box of half extents `half`.
btScalar LocalBoxDistance2(const btVector3& local, const btVector3& half) {
  // Each axis adds only the part of the point that lies beyond the face, so a point inside gives
  // 0. With half (1, 1, 1), the point (3, 0, 2) gives 4 + 0 + 1 = 5.
  btScalar d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar v = btFabs(local[i]) - half[i];
    if (v > 0) d2 += v * v;
  }
  return d2;
}

// Ray from outside a sphere: the nearest positive hit parameter.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r,
               btScalar& t) {
  // With d of unit length the hits solve t² + 2bt + cc = 0, and the smaller root is the entry.
  // From (0, 0, -5) along +z at a unit sphere on the origin, b = -5, cc = 24, disc = 1 and t = 4.
  const btVector3 m = o - c;
  const btScalar b = m.dot(d);
  const btScalar cc = m.length2() - r * r;
  if (cc <= 0) return false;  // inside
  // The origin is outside by now, so a ray heading away from the centre cannot hit.
  if (b > 0) return false;
  const btScalar disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - btSqrt(disc);
  return t >= 0;
}

bool RayBox(const btVector3& o, const btVector3& d, const PhysicsBody& box, btScalar tmax,
            RayResult& out) {
  // In the box's own frame the ray is clipped against three slabs: t0 is the latest entry, t1 the
  // earliest exit. The transpose undoes the basis only while it is a pure rotation, which also
  // keeps t a world distance.
  const btVector3 lo = box.pose.invXform(o);
  const btVector3 ld = box.pose.getBasis().transpose() * d;
  btScalar t0 = -BT_LARGE_FLOAT, t1 = BT_LARGE_FLOAT;
  int axis = -1;
  btScalar sign = 1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to a slab would divide by almost zero. It misses if it starts outside the
    // slab; otherwise the slab sets no limit.
    if (btFabs(ld[i]) < 1e-12f) {
      if (lo[i] < -box.half[i] || lo[i] > box.half[i]) return false;
      continue;
    }
    const btScalar inv = 1 / ld[i];
    btScalar a = (-box.half[i] - lo[i]) * inv;
    btScalar b = (box.half[i] - lo[i]) * inv;
    // The ray enters by the negative face, unless it runs against the axis; then the swap below
    // makes it the positive one.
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
  // Needed before the cap tests: from the middle of the cylinder a ray could otherwise report a
  // cap sphere's surface inside the capsule.
  if ((o - ClosestOnSegment(o, a, b)).length2() <= r * r) return false;  // inside
  btScalar best = BT_LARGE_FLOAT;
  btVector3 normal(0, 1, 0);
  // Cylinder side.
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  if (len2 > kTiny) {
    const btVector3 ao = o - a;
    const btScalar abd = ab.dot(d), abao = ab.dot(ao);
    // Quadratic for the distance to the endless axis line, multiplied by len2 to avoid normalising
    // ab. With a = (0, 0, 0), b = (0, 2, 0), r = 1 and a ray from (-5, 1, 0) along +x, qa = 4, qb
    // = -20, qc = 96, so t = (20 - 4) / 4 = 4. A qa near zero is a ray along the axis, which can
    // only meet the caps.
    const btScalar qa = len2 - abd * abd;
    const btScalar qb = len2 * ao.dot(d) - abao * abd;
    const btScalar qc = len2 * ao.length2() - abao * abao - r * r * len2;
    if (qa > kTiny) {
      const btScalar disc = qb * qb - qa * qc;
      if (disc >= 0) {
        const btScalar t = (-qb - btSqrt(disc)) / qa;
        // Position along the axis times len2, so 0 to len2 spans the cylinder; beyond that the
        // caps decide.
        const btScalar y = abao + t * abd;
        if (t >= 0 && y >= 0 && y <= len2) {
          best = t;
          const btVector3 p = o + d * t;
          normal = (p - (a + ab * (y / len2))).normalized();
        }
      }
    }
  }
  // A hit on the half of a cap sphere hidden in the cylinder loses to the nearer surface the ray
  // crossed first. With a core of almost no length only these tests run, and the capsule acts as a
  // sphere.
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

// Two oriented boxes: separating axes (the 3 + 3 face normals and their
// 9 cross products).
bool BoxesOverlap(const PhysicsBody& a, const PhysicsBody& b) {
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
    // Half the width of b's shadow on a's axis i. The boxes are apart if the centres are further
    // apart on that axis than both half widths together.
    const btScalar rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (btFabs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    // The same test on b's axes; the columns of r turn t into b's frame.
    const btScalar ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    if (btFabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
  }
  // With every axis of b along an axis of a (facing walls, say) each edge
  // axis is zero or a face axis already tested.
  bool aligned = true;
  // A row with an entry near 1 means that axis of a lies along one of b's.
  for (int i = 0; i < 3 && aligned; ++i) {
    aligned = std::max({absR[i][0], absR[i][1], absR[i][2]}) >= btScalar(1) - btScalar(1e-6);
  }
  if (aligned) return true;
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // Half widths along the cross product of a's axis i and b's axis j. That axis is not
      // normalised, but both sides of the comparison scale by the same length.
      const btScalar ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const btScalar rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool GjkOverlap(const PhysicsBody& a, const PhysicsBody& b) {
  const BulletShape shapeA(a), shapeB(b);
  const btConvexShape* sa = shapeA.convex();
  const btConvexShape* sb = shapeB.convex();
  btGjkEpaSolver2::sResults r;
  const btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
  if (!btGjkEpaSolver2::Distance(sa, a.pose, sb, b.pose, guess, r)) return true;  // cores intersect
  // Distance measures between the shapes without their margins, so these are added back here.
  return r.distance <= sa->getMargin() + sb->getMargin();
}

bool CapsulesOverlap(const PhysicsBody& a, const PhysicsBody& b) {
  btVector3 a0, a1, b0, b1;
  a.Segment(a0, a1);
  b.Segment(b0, b1);
  // Capsules meet when their core segments come within the sum of the radii; squares avoid a root.
  const btScalar r = a.radius + b.radius;
  return SegmentSegmentDistance2(a0, a1, b0, b1) <= r * r;
}

}  // namespace

btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar len2 = ab.length2();
  if (len2 < kTiny) return a;
  // Clamping turns a point past an end into that end: for a = (0, 0, 0), b = (4, 0, 0) and p = (6,
  // 3, 0), 24 / 16 = 1.5 becomes 1, which is b.
  const btScalar t = btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
  return a + ab * t;
}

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
      // Nearest point between the endless lines, held to the first segment. Parallel segments make
      // denom vanish, so s starts at 0 and t is fitted to it.
      s = denom > kTiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      // When t leaves the second segment it is fixed at that end, and s is solved again for the
      // end point, since the earlier s belonged to another t.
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

bool RayBody(const btVector3& o, const btVector3& d, btScalar tmax, const PhysicsBody& b,
             RayResult& out) {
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
      // Bullet casts between two points and returns a fraction, so the ray ends at tmax and the
      // fraction is scaled back: 0.25 with tmax 20 gives t = 5.
      const btVector3 to = o + d * tmax;
      btCollisionWorld::ClosestRayResultCallback cb(o, to);
      Probe probe(b, b.shared->shape.get());
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), o),
                                      btTransform(btQuaternion::getIdentity(), to), &probe.object,
                                      b.shared->shape.get(), b.pose, cb);
      if (!cb.hasHit()) return false;
      out.t = cb.m_closestHitFraction * tmax;
      out.normal = cb.m_hitNormalWorld.normalized();
      // Callers get a normal that faces against the ray, whichever way Bullet reports it.
      if (out.normal.dot(d) > 0) out.normal = -out.normal;
      return true;
    }
  }
  return false;
}

bool SphereOverlaps(const btVector3& c, btScalar r, const PhysicsBody& o, ContactWorld& contacts) {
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
      return LocalBoxDistance2(o.pose.invXform(c), o.half) <= r * r;
    case K::ConvexHull: {
      btSphereShape sphere(r);
      btGjkEpaSolver2::sResults res;
      const btTransform at(btQuaternion::getIdentity(), c);
      const auto* hull = static_cast<const btConvexShape*>(o.shared->shape.get());
      if (!btGjkEpaSolver2::Distance(&sphere, at, hull, o.pose, o.pose.getOrigin() - c, res))
        return true;
      // A Bullet sphere's margin is its radius, so the solver measured from the centre point and
      // the radius comes back in here.
      return res.distance <= sphere.getMargin() + hull->getMargin();
    }
    case K::TriangleMesh: {
      btSphereShape sphere(r);
      Probe probe(btTransform(btQuaternion::getIdentity(), c), &sphere);
      Probe mesh(o, o.shared->shape.get());
      return contacts.Touching(probe.object, mesh.object);
    }
  }
  return false;
}

bool BodiesOverlap(const PhysicsBody& a, const PhysicsBody& b, ContactWorld& contacts) {
  // Spheres go first, so the branches below meet one only when it is paired with a triangle mesh.
  if (a.kind == K::Sphere || b.kind == K::Sphere) {
    const PhysicsBody& s = a.kind == K::Sphere ? a : b;
    const PhysicsBody& o = &s == &a ? b : a;
    if (o.kind != K::TriangleMesh) return SphereOverlaps(s.pose.getOrigin(), s.radius, o, contacts);
  }
  if (a.kind == K::Capsule && b.kind == K::Capsule) return CapsulesOverlap(a, b);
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
  // Exactly one of the two is a triangle mesh here, which GJK cannot take as a convex shape.
  const BulletShape sa(a), sb(b);
  Probe pa(a, sa.get()), pb(b, sb.get());
  return contacts.Touching(pa.object, pb.object);
}

// Returns 1 for overlap, 0 for none and -1 when these cheap tests cannot tell, which callers must
// settle another way. All of it works in the box's frame.
int CapsuleBoxQuick(const PhysicsBody& cap, const PhysicsBody& box) {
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
    // Starting from 0 and 1 keeps the clipping to the segment instead of its endless line.
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    crosses = t0 <= t1;
  }
  if (crosses) return 1;
  // Either end cap reaches the box.
  if (LocalBoxDistance2(a, h) <= r * r || LocalBoxDistance2(b, h) <= r * r) return 1;
  // The middle of the core may still pass within the radius. With half (1, 1, 1), r = 1 and a core
  // from (-3, 1.5, 0) to (3, 1.5, 0), both ends are too far, yet the middle is 0.5 from the top
  // face.
  return -1;
}

}  // namespace engine::detail
