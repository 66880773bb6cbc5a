// The effect and add-on templates build what the power-ups and the player
// switch on: particle systems, the soaker's forward "Spray", visuals only.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/data/EffectData.hpp"
#include "game/prefabs/AddonPrefabs.hpp"
#include "game/prefabs/EffectPrefabs.hpp"
#include "tests/support/PrefabChecks.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::CleanInstance;
using hexcape::testing::SceneFixture;

// Every effect plays as it is created but the power-out puff, which the
// player plays when a power-up ends.
TEST(EffectPrefabs, EveryEffectIsAParticleSystemPlayingFromTheStart) {
  SceneFixture f;
  game::RegisterEffectPrefabs();
  for (const char* name : game::kEffectNames) {
    SCOPED_TRACE(name);
    engine::GameObject* root = CleanInstance(f.scene(), name);
    ASSERT_NE(root, nullptr);
    auto* ps = root->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->isPlaying(), std::string_view(name) != "PowerOut");
    EXPECT_NE(ps->material, nullptr);
  }
  f.Frames(3);
  // The loops keep emitting; the trail's particles stay where they were left.
  engine::GameObject* trail = CleanInstance(f.scene(), "SwiftnessTrail");
  ASSERT_NE(trail, nullptr);
  f.Frames(5);
  auto* ps = trail->GetComponent<engine::ParticleSystem>();
  ASSERT_FALSE(ps->particles().empty());
  const engine::Vec3 before = ps->particles().front().position;
  trail->transform().SetPosition({3, 0, 0});
  f.Frames(1);
  EXPECT_LT(glm::length(ps->particles().front().position - before), 0.5f);
}

TEST(AddonPrefabs, EachAddonIsVisualsOnly) {
  SceneFixture f;
  game::RegisterAddonPrefabs();
  for (const char* name : {"SmasherAddon", "SuperSoakerAddon", "ShapeshifterAddon"}) {
    SCOPED_TRACE(name);
    engine::GameObject* root = CleanInstance(f.scene(), name);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->GetComponentsInChildren<engine::MeshRenderer>().empty());
    EXPECT_TRUE(root->GetComponentsInChildren<engine::Collider>().empty());
    EXPECT_EQ(root->tag(), "Untagged");
  }
}

TEST(AddonPrefabs, TheSoakersSprayJetsForwardFromTheRightHand) {
  SceneFixture f;
  game::RegisterAddonPrefabs();
  engine::GameObject* root = CleanInstance(f.scene(), "SuperSoakerAddon");
  ASSERT_NE(root, nullptr);
  engine::Transform* spray = root->transform().Find("Spray");
  ASSERT_NE(spray, nullptr);
  auto* ps = spray->gameObject().GetComponent<engine::ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->settings.looping);
  EXPECT_GT(spray->localPosition().x, 0) << "right hand";
  f.Frames(10);
  ASSERT_FALSE(ps->particles().empty());
  for (const auto& p : ps->particles()) EXPECT_GT(p.velocity.z, 0);
}

}  // namespace
