/*
 * Pins down the conventions of the rotation helpers and of the transform hierarchy: angles in
 * degrees, +z forward, and parents applied as scale, then rotation, then translation. The
 * hierarchy tests build small scenes, change a parent or child through its setters, and read world
 * values back, which must follow later changes further up.
 */
#include "engine/core/Transform.hpp"

#include <gtest/gtest.h>

#include "engine/core/Scene.hpp"

namespace {

using namespace engine;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, APositiveTurnAboutYGoesFromForwardToRight) {
  ExpectNear(Euler(0, 90, 0) * vec3::forward, vec3::right);
  ExpectNear(AngleAxis(90, vec3::up) * vec3::forward, vec3::right);
  ExpectNear(LookRotation(vec3::right) * vec3::forward, vec3::right);
  ExpectNear(LookRotation(vec3::right) * vec3::up, vec3::up);
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
  const Quat q = Euler(30, 60, 45);
  // The rightmost factor acts on a vector first, so this product turns about z, then x, then y.
  const Quat expected = AngleAxis(60, vec3::up) * AngleAxis(30, vec3::right) * AngleAxis(45, vec3::forward);
  EXPECT_LT(Angle(q, expected), 1e-3f);
}

TEST(Transform, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(350, 5, 180), Vec3(80, 190, 10), Vec3(0, 0, 0)}) {
    // Compares rotations, not angles, because one rotation has several sets of angles: (80, 190,
    // 10) and (100, 10, 190) are the same.
    EXPECT_LT(Angle(Euler(EulerAngles(Euler(e))), Euler(e)), 1e-2f) << e.x << "," << e.y << "," << e.z;
    const Vec3 back = EulerAngles(Euler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(Transform, WorldValuesComposeThroughParents) {
  Scene scene;
  Transform& parent = scene.CreateObject("Parent").transform();
  Transform& child = scene.CreateObject("Child", &parent).transform();
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalRotation(Euler(0, 90, 0));
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({0, 0, 1});

  // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by the parent's 10.
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.forward(), vec3::right);
  ExpectNear(child.lossyScale(), {2, 2, 2});
  ExpectNear(child.InverseTransformPoint(child.position()), {0, 0, 0});
  ExpectNear(parent.InverseTransformPoint({12, 0, 0}), {0, 0, 1});

  // A parent change after a read is seen by the cached child.
  parent.SetLocalPosition({0, 0, 0});
  ExpectNear(child.position(), {2, 0, 0});
  // A world position has to be converted back through the parent's turn and scale; the local
  // position here becomes (-2.5, 2.5, 2.5).
  child.SetPosition({5, 5, 5});
  ExpectNear(child.position(), {5, 5, 5});
}

TEST(Transform, WorldVersionChangesWhenAnAncestorMoves) {
  Scene scene;
  Transform& parent = scene.CreateObject("Parent").transform();
  Transform& child = scene.CreateObject("Child", &parent).transform();
  const auto v0 = child.worldVersion();
  EXPECT_EQ(child.worldVersion(), v0);
  parent.SetLocalPosition({1, 0, 0});
  const auto v1 = child.worldVersion();
  EXPECT_NE(v1, v0);
  parent.SetLocalPosition({2, 0, 0});
  parent.SetLocalPosition({3, 0, 0});
  // Only inequality is promised: two moves without a read between them need not give two new
  // versions.
  EXPECT_NE(child.worldVersion(), v1);
}

TEST(Transform, SetParentKeepsWorldOrLocalPose) {
  Scene scene;
  Transform& parent = scene.CreateObject("Parent").transform();
  parent.SetPositionAndRotation({0, 0, 5}, Euler(0, 90, 0));
  for (bool keepWorld : {true, false}) {
    Transform& t = scene.CreateObject("T").transform();
    t.SetPosition({1, 0, 0});
    t.SetParent(&parent, keepWorld);
    if (keepWorld) {
      ExpectNear(t.position(), {1, 0, 0});
    } else {
      ExpectNear(t.localPosition(), {1, 0, 0});
      // The parent's turn takes the local +x to world -z, so the child sits at 5 - 1 = 4 on z.
      ExpectNear(t.position(), {0, 0, 4});
    }
  }
  // The first child is the one attached with its world pose kept. Detaching without a second
  // argument keeps that pose too.
  Transform& t = parent.GetChild(0);
  t.SetParent(nullptr);
  ExpectNear(t.position(), {1, 0, 0});
}

TEST(Transform, RotateTurnsAboutOwnOrWorldAxes) {
  Scene scene;
  Transform& t = scene.CreateObject("T").transform();
  t.SetRotation(Euler(0, 0, 90));  // local x now points up
  Transform& u = scene.CreateObject("U").transform();
  u.SetRotation(Euler(0, 0, 90));
  t.Rotate({90, 0, 0}, Space::Self);
  u.Rotate({90, 0, 0}, Space::World);
  ExpectNear(t.forward(), vec3::right);  // about the own x axis, which points up
  ExpectNear(t.right(), vec3::up);
  ExpectNear(u.forward(), vec3::down);  // about the world x axis
  ExpectNear(u.up(), vec3::left);
  // LookAt takes a point rather than a direction, so the offset is added to the position.
  t.LookAt(t.position() + Vec3(0, 0, -3));
  ExpectNear(t.forward(), vec3::back);
}

}  // namespace
