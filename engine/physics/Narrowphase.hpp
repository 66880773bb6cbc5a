// Narrowphase: exact tests on bodies at their poses, with no world around
// them: a ray against a body, a sphere against a body, two bodies against
// each other. Boxes, spheres and capsules are tested analytically (a capsule
// against a box decides the plain cases itself before GJK); hulls go through
// GJK and triangle meshes through Bullet's contact algorithms. Touching
// counts as overlapping. Internal to engine/physics.
#pragma once

#include <LinearMath/btVector3.h>

#include "engine/physics/PhysicsBody.hpp"

namespace engine::detail {

class ContactWorld;

struct RayResult {
  btScalar t = 0;             // along the (unit) direction
  btVector3 normal{0, 1, 0};  // facing the ray
};

// The nearest hit within `tmax` of the ray from `o` along the unit `d` on
// body `b`; a body holding the origin is not hit.
bool RayBody(const btVector3& o, const btVector3& d, btScalar tmax, const PhysicsBody& b,
             RayResult& out);

// Whether the sphere at `c` of radius `r` touches body `b`.
bool SphereOverlaps(const btVector3& c, btScalar r, const PhysicsBody& b, ContactWorld& contacts);

// Whether two bodies touch. Two triangle meshes never do.
bool BodiesOverlap(const PhysicsBody& a, const PhysicsBody& b, ContactWorld& contacts);

// Capsule against box where the answer is plain: 0 apart, 1 overlapping,
// -1 undecided (GJK decides).
int CapsuleBoxQuick(const PhysicsBody& capsule, const PhysicsBody& box);

// Closest point to `p` on the segment ab.
btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b);

// Squared distance between the segments p1q1 and p2q2.
btScalar SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                 const btVector3& q2);

}  // namespace engine::detail
