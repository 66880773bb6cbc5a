/*
 * Checks what a scene offers for drawing and from where it is seen. Components enter and leave the
 * RenderWorld lists as they are enabled, played, stopped or destroyed, and a particle system also
 * has to be playing to be listed. Further cases follow the path from a view's position and
 * rotation through the view and projection matrices to the frustum that accepts or drops boxes.
 * The last one checks which camera supplies the view of the scene, which is read after a frame has
 * run.
 */
#include "engine/render/RenderWorld.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/core/Scene.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/render/RenderView.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::SceneFixture;

// Compares addresses and does not look inside the renderer, so a null or stale pointer simply
// isn't found.
bool Listed(engine::Scene& s, engine::MeshRenderer* r) {
  const auto& list = s.GetSystem<engine::RenderWorld>().meshRenderers();
  return std::find(list.begin(), list.end(), r) != list.end();
}

TEST(RenderWorld, ListsOnlyLiveRenderersThroughDeactivationAndDestruction) {
  SceneFixture f;
  auto& a = f.scene().CreateObject("A");
  auto& b = f.scene().CreateObject("B");
  auto& c = f.scene().CreateObject("C", &b.transform());
  auto* ra = &a.AddComponent<engine::MeshRenderer>("X");
  auto* rb = &b.AddComponent<engine::MeshRenderer>("X");
  auto* rc = &c.AddComponent<engine::MeshRenderer>("X");
  auto& fx = c.AddComponent<engine::ParticleSystem>();
  fx.settings.looping = true;
  fx.Play();
  auto& world = f.scene().GetSystem<engine::RenderWorld>();
  EXPECT_EQ(world.meshRenderers().size(), 3u);
  EXPECT_EQ(world.particleSystems().size(), 1u);

  b.SetActive(false);  // takes its child along
  EXPECT_TRUE(Listed(f.scene(), ra));
  EXPECT_FALSE(Listed(f.scene(), rb));
  EXPECT_FALSE(Listed(f.scene(), rc));
  EXPECT_TRUE(world.particleSystems().empty());
  b.SetActive(true);
  EXPECT_EQ(world.particleSystems().size(), 1u) << "still playing";
  // The renderers of B and its child C are back in the list, so taking A's out leaves two.
  ra->SetEnabled(false);
  EXPECT_EQ(world.meshRenderers().size(), 2u);
  // A frame runs before the lists are read again. C goes with its parent, and A's renderer is
  // still disabled, so nothing is left to list.
  f.scene().Destroy(b);
  f.Frames(1);
  EXPECT_TRUE(world.meshRenderers().empty());
  EXPECT_TRUE(world.particleSystems().empty());
}

// Lamps that never light must cost nothing: a system is listed (and
// advanced) only while it is live and emits or shows particles.
TEST(RenderWorld, ListsParticleSystemsOnlyWhilePlaying) {
  SceneFixture f;
  engine::ParticleSettings s;
  s.burstCount = 4;
  s.duration = 0.1f;
  s.lifetime = {0.2f, 0.2f};
  auto& lamp = f.scene().CreateObject("Lamp");
  auto& fx = lamp.AddComponent<engine::ParticleSystem>(s);
  auto& world = f.scene().GetSystem<engine::RenderWorld>();
  f.Frames(2);
  EXPECT_TRUE(world.particleSystems().empty());

  fx.Play();
  ASSERT_EQ(world.particleSystems().size(), 1u);
  // Emission lasts 0.1 s and a particle 0.2 s. At 0.15 s the burst is over but its particles live;
  // at 0.3 s both times have passed.
  f.Seconds(0.15f);
  EXPECT_FALSE(fx.isEmitting());
  EXPECT_EQ(world.particleSystems().size(), 1u) << "its particles still show";
  f.Seconds(0.15f);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_TRUE(world.particleSystems().empty()) << "left when its last particle died";

  // Played while inactive: listed once the object wakes, and only then advanced.
  lamp.SetActive(false);
  fx.Play();
  EXPECT_TRUE(world.particleSystems().empty());
  // Much longer than the 0.2 s lifetime: had the system been advanced while inactive, its four
  // particles would be gone.
  f.Seconds(0.5f);
  EXPECT_EQ(fx.particles().size(), 4u) << "an inactive system does not advance";
  lamp.SetActive(true);
  EXPECT_EQ(world.particleSystems().size(), 1u);

  fx.Stop(true);
  EXPECT_TRUE(world.particleSystems().empty());
  fx.Play();
  // Clear removes the particles but not the emission, so the system stays listed. The plain Stop
  // that follows ends the emission, and with no particles left to show, the system leaves the list
  // at once.
  fx.Clear();
  EXPECT_EQ(world.particleSystems().size(), 1u) << "still emitting";
  fx.Stop();
  EXPECT_TRUE(world.particleSystems().empty());
}

// A system made during a frame first advances in the next one, as it did
// when it was updated like any component: only after its Start.
TEST(RenderWorld, AParticleSystemAdvancesFromTheFrameItStarts) {
  SceneFixture f;
  engine::ParticleSettings s;
  s.burstCount = 1;
  s.lifetime = {1, 1};
  s.playOnAwake = true;
  auto& fx = f.scene().CreateObject("Puff").AddComponent<engine::ParticleSystem>(s);
  // With playOnAwake the burst is there as soon as the component is added, before a frame has run,
  // so its age is still exactly 0.
  ASSERT_EQ(fx.particles().size(), 1u);
  EXPECT_EQ(fx.particles()[0].age, 0.0f);
  f.Frames(1);
  EXPECT_GT(fx.particles()[0].age, 0.0f);

  // Makes a playing system from inside an Update, that is, in the middle of a frame. The `made`
  // pointer keeps it to one system, however many frames follow.
  struct Spawner : engine::Component {
    engine::ParticleSettings settings;
    engine::ParticleSystem* made = nullptr;
    void Update() override {
      if (!made)
        made = &scene().CreateObject("Late").AddComponent<engine::ParticleSystem>(settings);
    }
  };
  auto& spawner = f.scene().CreateObject("Spawner").AddComponent<Spawner>();
  spawner.settings = s;
  f.Frames(1);  // the spawner starts, and its Update makes the system
  ASSERT_NE(spawner.made, nullptr);
  ASSERT_EQ(spawner.made->particles().size(), 1u);
  EXPECT_EQ(spawner.made->particles()[0].age, 0.0f);
  f.Frames(1);
  EXPECT_GT(spawner.made->particles()[0].age, 0.0f);
}

TEST(RenderWorld, TheLatestEnabledCameraIsTheMainOne) {
  SceneFixture f;
  auto& first = f.scene().CreateObject("First").AddComponent<engine::Camera>();
  auto& second = f.scene().CreateObject("Second").AddComponent<engine::Camera>();
  auto& world = f.scene().GetSystem<engine::RenderWorld>();
  // Both cameras are enabled, so the one added later wins. Disabling it hands the role back to the
  // first, and with that one's object inactive the answer is null.
  EXPECT_EQ(world.mainCamera(), &second);
  second.SetEnabled(false);
  EXPECT_EQ(world.mainCamera(), &first);
  first.gameObject().SetActive(false);
  EXPECT_EQ(world.mainCamera(), nullptr);
}

TEST(RenderView, TheViewLooksAlongLocalForwardWithRightOnTheRight) {
  engine::RenderView v;
  v.position = {0, 0, 0};
  v.rotation = engine::LookRotation({1, 0, 0});  // looking along +x: its right is -z
  // The view matrix is applied first, then the projection, as the vectors stand on the right of
  // the product.
  const engine::Mat4 vp = engine::ProjectionMatrix(v, 1.0f) * engine::ViewMatrix(v);
  auto screen = [&](Vec3 p) {
    const engine::Vec4 c = vp * engine::Vec4(p, 1);
    // Dividing by w turns clip coordinates into normalised ones, where the middle of the view is
    // at x = 0, y = 0 and positive x and y are right and up.
    return Vec3(c) / c.w;
  };
  const Vec3 ahead = screen({5, 0, 0});
  EXPECT_NEAR(ahead.x, 0, 1e-4);
  // A depth between -1 and 1 lies between the near and far planes.
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
  EXPECT_GT(screen({5, 0, -1}).x, 0.05f) << "the camera's right";
  EXPECT_GT(screen({5, 1, 0}).y, 0.05f) << "up";
}

TEST(Frustum, KeepsBoxesThatTouchTheViewAndDropsTheOthers) {
  engine::RenderView v;
  v.position = {0, 0, 0};
  v.rotation = engine::QuatIdentity();
  v.farClip = 50;
  const engine::Frustum f(engine::ProjectionMatrix(v, 16.0f / 9.0f) * engine::ViewMatrix(v));
  // A box is given by its centre and half its size. The two at x = 40 differ in width alone: with
  // a half size of 1 the box starts at x = 39 and is out of view, with 35 it starts at x = 5 and
  // reaches in.
  struct Case {
    Vec3 center, half;
    bool inside;
  } cases[] = {
      {{0, 0, 10}, {0.5f, 0.5f, 0.5f}, true},      // straight ahead
      {{0, 0, -10}, {0.5f, 0.5f, 0.5f}, false},    // behind
      {{0, 0, 80}, {1, 1, 1}, false},              // beyond the far plane
      {{40, 0, 10}, {1, 1, 1}, false},             // far to the side
      {{40, 0, 10}, {35, 1, 1}, true},             // long box reaching in
      {{0, 0, 0.1f}, {0.01f, 0.01f, 0.01f}, false},  // before the near plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.Intersects(c.center, c.half), c.inside) << c.center.x << "," << c.center.z;
  }
}

TEST(Frustum, TransformedBoundsHoldTheTurnedAndScaledBox) {
  // The rightmost factor applies first: scale, then turn, then move. The box has half sizes 1, 0.5
  // and 0.5; scaling makes them 2, 0.5 and 0.5, and the quarter turn about y swaps x and z. Its
  // centre at y = 0.5 lies on the turning axis, so only the move shifts it, to x = 3.
  const engine::Mat4 m = glm::translate(engine::Mat4(1.0f), Vec3(3, 0, 0)) *
                         glm::mat4_cast(engine::AngleAxis(90, engine::vec3::up)) *
                         glm::scale(engine::Mat4(1.0f), Vec3(2, 1, 1));
  Vec3 c, h;
  engine::TransformBounds(m, Vec3(-1, 0, -0.5f), Vec3(1, 1, 0.5f), c, h);
  EXPECT_NEAR(c.x, 3, 1e-5);
  EXPECT_NEAR(c.y, 0.5f, 1e-5);
  EXPECT_NEAR(h.x, 0.5f, 1e-5);  // the short side now along x
  EXPECT_NEAR(h.z, 2, 1e-5);     // the scaled long side along z
}

}  // namespace

namespace {

// Each change of cameras is followed by a frame before the view is read. The plain camera stays
// enabled beside the virtual one, so the second reading shows which of them has priority.
TEST(RenderView, TheSceneIsSeenThroughItsLiveVirtualCameraElseItsMainCamera) {
  hexcape::testing::SceneFixture f;
  auto& plain = f.scene().CreateObject("Camera");
  plain.transform().SetPosition({1, 2, 3});
  plain.AddComponent<engine::Camera>().fieldOfView = 50;
  f.Frames(1);
  EXPECT_EQ(engine::SceneView(f.scene()).position, Vec3(1, 2, 3));
  EXPECT_EQ(engine::SceneView(f.scene()).fieldOfView, 50);

  auto& virtualCamera = f.scene().CreateObject("Virtual");
  virtualCamera.transform().SetPosition({-4, 9, -7});
  virtualCamera.AddComponent<engine::VirtualCamera>().fieldOfView = 35;
  f.Frames(1);
  EXPECT_EQ(engine::SceneView(f.scene()).position, Vec3(-4, 9, -7)) << "the brain's view wins";
  EXPECT_EQ(engine::SceneView(f.scene()).fieldOfView, 35);

  // With both cameras off, SceneView must still return a view that can be used; the check asks
  // only that it lies above the ground plane y = 0.
  virtualCamera.SetActive(false);
  plain.SetActive(false);
  f.Frames(1);
  const engine::RenderView fallback = engine::SceneView(f.scene());
  EXPECT_GT(fallback.position.y, 0) << "a default view from above";
}

}  // namespace
