// The narrowphase's pair tests on boxes, spheres and capsules against
// Bullet's GJK (with EPA for penetration) on the equivalent Bullet shapes,
// boxes with sharp corners.
#include "engine/physics/Narrowphase.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/core/Random.hpp"
#include "engine/physics/ContactWorld.hpp"
#include "engine/physics/PhysicsBody.hpp"

namespace {

using engine::ColliderShape;
using engine::Quat;
using engine::Vec3;
using engine::detail::PhysicsBody;
using Kind = ColliderShape::Kind;

// A collider with its scale and placement, kept as plain data so that the case tables can list it.
// Body turns it into the PhysicsBody that both the code under test and the oracle read.
struct Shape {
  ColliderShape shape;
  Vec3 scale{1, 1, 1};
  Vec3 at{0, 0, 0};
  Quat turn = engine::QuatIdentity();
};

// `size` is the full edge length before `scale`: a box of {1, 1, 1} scaled by {2, 1, 0.5} has half
// extents {1, 0.5, 0.25}, which is where the cases expect its corner.
Shape Box(Vec3 size, Vec3 at, Quat turn = engine::QuatIdentity(), Vec3 scale = Vec3(1)) {
  Shape s;
  s.shape.kind = Kind::Box;
  s.shape.size = size;
  s.scale = scale;
  s.at = at;
  s.turn = turn;
  return s;
}

Shape Sphere(float radius, Vec3 at) {
  Shape s;
  s.shape.kind = Kind::Sphere;
  s.shape.radius = radius;
  s.at = at;
  return s;
}

// `height` end to end, along local axis `direction`.
Shape Capsule(float radius, float height, int direction, Vec3 at,
              Quat turn = engine::QuatIdentity()) {
  Shape s;
  s.shape.kind = Kind::Capsule;
  s.shape.radius = radius;
  s.shape.height = height;
  s.shape.direction = direction;
  s.at = at;
  s.turn = turn;
  return s;
}

// The turn taking +y onto `dir`.
Quat YOnto(Vec3 dir) {
  // The angle is acos(dir.y) because dir.y is the dot product with +y. For (1, 1, 0) / sqrt(2)
  // that is 45 degrees about -z. `dir` must not be parallel to the y axis: the cross product is
  // zero there and gives no axis to turn about.
  dir = glm::normalize(dir);
  const Vec3 axis = glm::cross(Vec3(0, 1, 0), dir);
  return glm::angleAxis(std::acos(dir.y), glm::normalize(axis));
}

// The oracle reads its sizes and pose from the same PhysicsBody, so a comparison covers the pair
// tests but not the conversion done here.
PhysicsBody Body(const Shape& s) {
  PhysicsBody b;
  engine::detail::SetShape(b, s.shape, s.scale);
  engine::detail::Place(b, s.at, s.turn);
  return b;
}

// Signed distance between two bodies' shapes by Bullet's GJK and EPA:
// negative when they overlap.
btScalar GjkDistance(const PhysicsBody& a, const PhysicsBody& b) {
  // Holds one Bullet shape of each kind and points `shape` at the one in use. The pointer leads
  // into the object itself, so a copy would point at the original's member; build it in place, as
  // `sa` and `sb` are.
  struct Bullet {
    explicit Bullet(const PhysicsBody& body) : box(body.half) {
      // GJK works on a shape's core and adds the margin around it, which rounds edges. btBoxShape
      // corrects its core when the margin changes, so the half extents stay as given.
      box.setMargin(0);  // sharp corners
      switch (body.kind) {
        case Kind::Box:
          shape = &box;
          break;
        case Kind::Sphere:
          sphere.setUnscaledRadius(body.radius);
          shape = &sphere;
          break;
        // Whatever is not a box or a sphere is taken for a capsule, here as in KindName. A new
        // kind needs its own case in both.
        default:
          // Bullet's capsule height is the distance between the cap centres, not end to end:
          // radius 0.5 and height 2 leave a segment of 1, twice a halfSegment of 0.5. Assigning
          // the X or Z variant to the plain btCapsuleShape keeps its direction, because the up
          // axis is stored in that base class.
          capsule = body.axis == 0   ? btCapsuleShapeX(body.radius, 2 * body.halfSegment)
                    : body.axis == 2 ? btCapsuleShapeZ(body.radius, 2 * body.halfSegment)
                                     : btCapsuleShape(body.radius, 2 * body.halfSegment);
          shape = &capsule;
          break;
      }
    }
    btBoxShape box;
    btSphereShape sphere{1};
    btCapsuleShape capsule{1, 1};
    const btConvexShape* shape = nullptr;
  };
  // Bullet hands results to this callback object instead of returning them. The smallest depth
  // wins, and a pair for which nothing is reported stays at BT_LARGE_FLOAT, which reads as far
  // apart.
  struct Closest : btDiscreteCollisionDetectorInterface::Result {
    btScalar distance = BT_LARGE_FLOAT;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
      distance = std::min(distance, depth);
    }
  };
  const Bullet sa(a), sb(b);
  btVoronoiSimplexSolver simplex;
  // GJK alone has no distance to give once the cores overlap. The penetration solver then supplies
  // the depth, which arrives as a negative distance.
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(sa.shape, sb.shape, &simplex, &epa);
  // The maximum distance keeps its very large default, so separated pairs are reported too, with a
  // positive distance.
  btDiscreteCollisionDetectorInterface::ClosestPointInput in;
  in.m_transformA = a.pose;
  in.m_transformB = b.pose;
  Closest out;
  gjk.getClosestPoints(in, out, nullptr);
  return out.distance;
}

std::string KindName(Kind k) {
  return k == Kind::Box ? "box" : k == Kind::Sphere ? "sphere" : "capsule";
}

// Checks BodiesOverlap both ways round, and the capsule-box shortcut where
// it decides, against the oracle; cases closer than `clear` to touching
// are left out (returns false).
bool AgreesWithGjk(const PhysicsBody& a, const PhysicsBody& b,
                   engine::detail::ContactWorld& contacts, btScalar clear) {
  // The sign of `d` is the expected answer for everything below, and its size tells whether the
  // pair is far enough from touching to be judged. A false return means only that nothing was
  // checked; disagreement shows up as a failed expectation, while the function still returns true.
  const btScalar d = GjkDistance(a, b);
  if (btFabs(d) < clear) return false;
  // Adds the oracle's distance to the failures below, which shows whether a wrong answer was a
  // near miss or far off.
  SCOPED_TRACE("gjk distance " + std::to_string(d));
  EXPECT_EQ(engine::detail::BodiesOverlap(a, b, contacts), d < 0);
  EXPECT_EQ(engine::detail::BodiesOverlap(b, a, contacts), d < 0);
  const bool capsuleBox = (a.kind == Kind::Capsule && b.kind == Kind::Box) ||
                          (a.kind == Kind::Box && b.kind == Kind::Capsule);
  if (capsuleBox) {
    const PhysicsBody& cap = a.kind == Kind::Capsule ? a : b;
    // The shortcut wants the capsule first, so the box is found by comparing addresses, whichever
    // way round the pair came in. A negative result means undecided and is not checked, 1 means
    // overlapping, and other values count as apart.
    const int quick = engine::detail::CapsuleBoxQuick(cap, &cap == &a ? b : a);
    if (quick >= 0) {
      EXPECT_EQ(quick == 1, d < 0) << "the shortcut decided wrongly";
    }
  }
  return true;
}

// Hand-placed pairs, many of them just to either side of touching, plus deep overlaps and full
// containment, where no surfaces need to cross. Each pair goes through AgreesWithGjk.
TEST(Narrowphase, BoxSphereAndCapsulePairsAgreeWithGjk) {
  const float r2 = std::sqrt(2.0f), r3 = std::sqrt(3.0f);
  // Unit vectors, so a multiple of one is a distance. A sphere of radius 0.3 centred at a corner
  // plus diag3 * 0.29 reaches 0.01 into the box, and at diag3 * 0.31 it stays 0.01 clear.
  const Vec3 diag2 = Vec3(1, 1, 0) / r2, diag3 = Vec3(1, 1, 1) / r3;
  struct Case {
    // A label for failure messages only. The expected answer comes from GJK, so changing this text
    // changes no check.
    const char* what;
    Shape a, b;
  };
  // Near a flat face the offsets are plain sums: a sphere of radius 0.5 against a half extent of 1
  // touches at 1.5, so 1.505 is 0.005 apart and 1.495 is 0.005 in. For a capsule pointing at an
  // edge or corner, the offset is the gap to the nearer cap centre plus the half segment. With
  // radius 0.4 and height 2 the half segment is 0.6, so 0.42 + 0.6 leaves 0.02 of air and 0.38 +
  // 0.6 goes 0.02 deep.
  const Case cases[] = {
      {"spheres apart", Sphere(0.5f, {0, 0, 0}), Sphere(0.5f, {1.1f, 0, 0})},
      {"spheres just touching", Sphere(0.5f, {0, 0, 0}), Sphere(0.5f, {0.995f, 0, 0})},
      {"spheres just apart", Sphere(0.5f, {0, 0, 0}), Sphere(0.5f, {1.005f, 0, 0})},
      {"sphere inside a sphere", Sphere(1, {0, 0, 0}), Sphere(0.2f, {0.3f, 0, 0})},

      {"sphere just apart from a box face", Box({2, 2, 2}, {0, 0, 0}),
       Sphere(0.5f, {1.505f, 0, 0})},
      {"sphere just touching a box face", Box({2, 2, 2}, {0, 0, 0}), Sphere(0.5f, {1.495f, 0, 0})},
      {"sphere just apart from a turned box's corner",
       Box({2, 2, 2}, {0, 0, 0}, engine::Euler(0, 45, 0)), Sphere(0.5f, {r2 + 0.505f, 1.0f, 0})},
      {"sphere just touching a scaled box's corner",
       Box({1, 1, 1}, {0, 0, 0}, engine::QuatIdentity(), {2, 1, 0.5f}),
       Sphere(0.3f, Vec3(1, 0.5f, 0.25f) + diag3 * 0.29f)},
      {"sphere just apart from a scaled box's corner",
       Box({1, 1, 1}, {0, 0, 0}, engine::QuatIdentity(), {2, 1, 0.5f}),
       Sphere(0.3f, Vec3(1, 0.5f, 0.25f) + diag3 * 0.31f)},
      {"sphere deep in a box", Box({2, 2, 2}, {0, 0, 0}), Sphere(0.5f, {0.8f, 0, 0})},
      {"sphere inside a box", Box({2, 2, 2}, {0, 0, 0}), Sphere(0.2f, {0.1f, 0, 0})},

      {"sphere just apart from a capsule's side", Capsule(0.5f, 2, 1, {0, 0, 0}),
       Sphere(0.5f, {1.005f, 0, 0})},
      {"sphere just touching a capsule's side", Capsule(0.5f, 2, 1, {0, 0, 0}),
       Sphere(0.5f, {0.995f, 0, 0})},
      {"sphere just touching a capsule's end cap", Capsule(0.5f, 2, 1, {0, 0, 0}),
       Sphere(0.3f, Vec3(0, 0.5f, 0) + diag2 * 0.79f)},
      {"sphere just apart from a capsule's end cap", Capsule(0.5f, 2, 1, {0, 0, 0}),
       Sphere(0.3f, Vec3(0, 0.5f, 0) + diag2 * 0.81f)},
      {"sphere inside a capsule", Capsule(0.5f, 2, 1, {0, 0, 0}), Sphere(0.2f, {0, 0.6f, 0})},

      {"capsules side by side, just apart", Capsule(0.5f, 2, 1, {0, 0, 0}),
       Capsule(0.3f, 1.5f, 1, {0.805f, 0.2f, 0})},
      {"capsules side by side, just touching", Capsule(0.5f, 2, 1, {0, 0, 0}),
       Capsule(0.3f, 1.5f, 1, {0.795f, 0.2f, 0})},
      {"crossed capsules touching at their middles", Capsule(0.5f, 3, 0, {0, 0, 0}),
       Capsule(0.5f, 3, 2, {0, 0.99f, 0})},
      {"capsules end to end, just apart", Capsule(0.5f, 2, 1, {0, 0, 0}),
       Capsule(0.5f, 2, 1, {0, 2.005f, 0})},
      {"capsules end to end, just touching", Capsule(0.5f, 2, 1, {0, 0, 0}),
       Capsule(0.5f, 2, 1, {0, 1.995f, 0})},
      {"turned capsule's end cap just apart from another's side", Capsule(0.5f, 4, 1, {0, 0, 0}),
       Capsule(0.25f, 2, 1, Vec3(0.5f, 0, 0) + diag2 * (0.26f + 0.75f), YOnto(diag2))},
      {"capsule inside a capsule", Capsule(1, 4, 2, {0, 0, 0}),
       Capsule(0.2f, 1, 0, {0.1f, 0, 0.5f})},

      {"capsule standing just above a box", Box({4, 1, 4}, {0, 0, 0}),
       Capsule(0.5f, 2, 1, {0.3f, 1.505f, 0})},
      {"capsule standing just into a box", Box({4, 1, 4}, {0, 0, 0}),
       Capsule(0.5f, 2, 1, {0.3f, 1.495f, 0})},
      {"capsule lying just off a box's side", Box({2, 2, 2}, {0, 0, 0}),
       Capsule(0.5f, 3, 0, {0.5f, 0, 1.505f})},
      {"capsule lying just against a box's side", Box({2, 2, 2}, {0, 0, 0}),
       Capsule(0.5f, 3, 0, {0.5f, 0, 1.495f})},
      {"capsule beside a turned box's face, just apart",
       Box({2, 2, 2}, {0, 0, 0}, engine::Euler(0, 30, 0)),
       Capsule(0.5f, 2, 1, engine::Euler(0, 30, 0) * Vec3(0, 0, 1.505f))},
      {"capsule beside a turned box's face, just touching",
       Box({2, 2, 2}, {0, 0, 0}, engine::Euler(0, 30, 0)),
       Capsule(0.5f, 2, 1, engine::Euler(0, 30, 0) * Vec3(0, 0, 1.495f))},
      {"capsule along a box's edge, just apart", Box({2, 2, 2}, {0, 0, 0}),
       Capsule(0.5f, 1, 2, Vec3(1, 1, 0) + diag2 * 0.52f)},
      {"capsule along a box's edge, just touching", Box({2, 2, 2}, {0, 0, 0}),
       Capsule(0.5f, 1, 2, Vec3(1, 1, 0) + diag2 * 0.48f)},
      {"capsule's end cap just apart from a box's edge", Box({2, 2, 2}, {0, 0, 0}),
       Capsule(0.4f, 2, 1, Vec3(1, 1, 0) + diag2 * (0.42f + 0.6f), YOnto(diag2))},
      {"capsule's end cap just into a box's edge", Box({2, 2, 2}, {0, 0, 0}),
       Capsule(0.4f, 2, 1, Vec3(1, 1, 0) + diag2 * (0.38f + 0.6f), YOnto(diag2))},
      {"capsule's end cap just apart from a box's corner", Box({2, 2, 2}, {0, 0, 0}),
       Capsule(0.4f, 2, 1, Vec3(1, 1, 1) + diag3 * (0.42f + 0.6f), YOnto(diag3))},
      {"capsule's end cap just into a box's corner", Box({2, 2, 2}, {0, 0, 0}),
       Capsule(0.4f, 2, 1, Vec3(1, 1, 1) + diag3 * (0.38f + 0.6f), YOnto(diag3))},
      {"capsule through a turned, scaled box",
       Box({1, 1, 1}, {0, 0, 0}, engine::Euler(30, 45, 0), {3, 0.5f, 1}),
       Capsule(0.2f, 4, 2, {0.1f, 0, 0})},
      {"capsule past a turned, scaled box's tip",
       Box({1, 1, 1}, {0, 0, 0}, engine::Euler(0, 45, 0), {3, 0.5f, 1}),
       Capsule(0.2f, 4, 2, {1.4f, 0, 1.4f})},
      {"capsule inside a box", Box({2, 2, 2}, {0, 0, 0}), Capsule(0.3f, 1, 0, {0.1f, 0.2f, 0})},
      {"box inside a capsule", Box({0.2f, 0.2f, 0.2f}, {0, 0.5f, 0}), Capsule(1, 4, 1, {0, 0, 0})},

      {"boxes face to face, just apart", Box({2, 2, 2}, {0, 0, 0}), Box({1, 1, 1}, {1.505f, 0, 0})},
      {"boxes face to face, just touching", Box({2, 2, 2}, {0, 0, 0}),
       Box({1, 1, 1}, {1.495f, 0, 0})},
      {"turned box's edge just apart from a face", Box({2, 2, 2}, {0, 0, 0}),
       Box({1, 1, 1}, {1.52f + 0.5f * r2, 0, 0}, engine::Euler(0, 45, 0))},
      {"turned box's edge just into a face", Box({2, 2, 2}, {0, 0, 0}),
       Box({1, 1, 1}, {0.98f + 0.5f * r2, 0, 0}, engine::Euler(0, 45, 0))},
      {"scaled box inside a box", Box({4, 4, 4}, {0, 0, 0}),
       Box({1, 1, 1}, {0.5f, 0, 0}, engine::Euler(20, 10, 0), {2, 0.5f, 1})},
  };
  engine::detail::ContactWorld contacts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PhysicsBody a = Body(c.a), b = Body(c.b);
    // The face-to-face cases lie 0.005 from touching, well over the 1e-3 limit. Expecting true
    // keeps a badly placed new case from being skipped unnoticed.
    EXPECT_TRUE(AgreesWithGjk(a, b, contacts, 1e-3f)) << "too close to touching for the oracle";
  }
}

// Seeded random capsules and boxes, turned and placed at random: the
// shortcut, where it decides, and the whole test agree with GJK. Boxes are
// rounded by up to 0.01 in the GJK fallback: nearer cases are left out.
TEST(Narrowphase, CapsuleAgainstBoxAgreesWithGjkAtRandom) {
  // A fixed seed makes the case number in a failure message mean the same pair on the next run of
  // the same build.
  engine::Random::Seed(11);
  // Normalising four random components gives a valid rotation. The turns are not spread evenly
  // over all rotations, which this test does not need.
  auto randomTurn = [] {
    return glm::normalize(
        Quat(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
             engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)));
  };
  auto range = [](float lo, float hi) {
    return Vec3(engine::Random::Range(lo, hi), engine::Random::Range(lo, hi),
                engine::Random::Range(lo, hi));
  };
  engine::detail::ContactWorld contacts;
  int overlapping = 0, apart = 0;
  for (int n = 0; n < 400; ++n) {
    // The box stays at the origin with half extents from 0.05 to 1, while the capsule's centre
    // moves within 1.5 on each axis. That mixes overlapping and separate pairs.
    const Shape box = Box(range(0.1f, 2.0f), Vec3(0), randomTurn());
    // Radius and height are drawn independently, so some heights are less than two radii, such as
    // 0.1 with a radius of 0.6. Both sides read the resulting halfSegment from the same body.
    const Shape cap = Capsule(engine::Random::Range(0.05f, 0.6f), engine::Random::Range(0.1f, 3.0f),
                              engine::Random::Range(0, 3), range(-1.5f, 1.5f), randomTurn());
    const PhysicsBody a = Body(cap), b = Body(box);
    SCOPED_TRACE("case " + std::to_string(n) + ": " + KindName(a.kind) + " against " +
                 KindName(b.kind));
    // The limit is twice the 0.01 of rounding, so rounding alone cannot flip an answer. Skipped
    // pairs are not counted below.
    if (!AgreesWithGjk(a, b, contacts, 0.02f)) continue;
    (GjkDistance(a, b) < 0 ? overlapping : apart) += 1;
  }
  // Guards the mix of cases: if changed ranges left nearly all pairs on one side, or skipped most
  // of them, the loop could pass while checking little.
  EXPECT_GT(overlapping, 50);
  EXPECT_GT(apart, 50);
}

}  // namespace
