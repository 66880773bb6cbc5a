/*
 * Checks the character templates by building them into a bare scene and looking at the result.
 * RegisterCharacterPrefabs must run first, since the instances are made by name from what it
 * registers. Guard kinds are then held against the scale in Art, and player skins against its skin
 * list, so those expected values come from the data and not from numbers repeated here.
 */
#include "game/prefabs/CharacterPrefabs.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/data/Art.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "game/level/CharacterRig.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "tests/support/PrefabChecks.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using hexcape::testing::CleanInstance;
using hexcape::testing::ModelAt;
using hexcape::testing::SceneFixture;

TEST(CharacterPrefabs, EachCharacterIsARigWithItsKindsParts) {
  SceneFixture f;
  game::RegisterCharacterPrefabs();
  struct Case {
    const char* name;
    const char* part;  // a part only that kind has
    const char* model;
  };
  for (const Case& c :
       {Case{"Player", "Model/Torso/Backpack", "Backpack"},
        Case{"Guard", "VisionCone", "VisionCone"}, Case{"Hostage", "BallAndChain", "BallAndChain"},
        Case{"Boss", "Model/Torso/Spikes", "BossSpikes"}}) {
    SCOPED_TRACE(c.name);
    engine::GameObject* root = CleanInstance(f.scene(), c.name);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetComponent<game::CharacterRig>(), nullptr);
    EXPECT_EQ(root->GetComponent<game::CharacterRig>()->pose(), game::Pose::Idle);
    EXPECT_EQ(ModelAt(*root, c.part), c.model);
  }
  EXPECT_EQ(ModelAt(*CleanInstance(f.scene(), "Guard"), "Model/Torso"), "GuardTorso");
}

// Every look of kind Guard is a guard, in a body and capsule of its look's size.
TEST(CharacterPrefabs, GuardKindsAreGuardsSizedByTheirLook) {
  SceneFixture f;
  game::RegisterCharacterPrefabs();
  const auto& looks = game::Art::Get().characters();
  for (const char* name : {"Guard", "Brute", "Sentry"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(looks.count(name), 1u);
    // The find result is used without a check of its own, which the count check above allows.
    const float scale = looks.find(name)->second.scale;
    engine::GameObject* root = CleanInstance(f.scene(), name);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "NPC");
    EXPECT_EQ(root->layer(), game::kNpcLayer);
    EXPECT_EQ(ModelAt(*root, "VisionCone"), "VisionCone");
    const auto* body = root->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    // Capsule and model are sized apart, the capsule by its radius and height and the model by the
    // local scale of its child, so both have to follow the look: a scale of 1.5 needs a radius of
    // 0.45, a height of 2.4 and a model scale of 1.5.
    EXPECT_FLOAT_EQ(body->radius(), 0.3f * scale);
    EXPECT_FLOAT_EQ(body->height(), 1.6f * scale);
    EXPECT_FLOAT_EQ(root->transform().Find("Model")->localScale().x, scale);
  }
  // A scale above 1 proves that the sizes really follow the look; if the looks were all at 1, the
  // checks would pass without any scaling.
  EXPECT_GT(looks.find("Brute")->second.scale, 1.0f);
}

// The results screen shows the template's name: every skin's template is
// named after it, and the skins differ from each other in look.
TEST(CharacterPrefabs, EverySkinHasItsTemplateUnderItsNameWithItsHeadgear) {
  SceneFixture f;
  game::RegisterCharacterPrefabs();
  const auto& skins = game::Art::Get().skins();
  ASSERT_GE(skins.size(), 8u);
  // Sets drop duplicates: if two of eight skins shared a hat, hats would hold 7 and its size check
  // below would fail.
  std::set<std::string> names, hats, bodies;
  for (int i = 0; i < int(skins.size()); ++i) {
    const game::CharacterLook& skin = skins[std::size_t(i)];
    SCOPED_TRACE(skin.name);
    EXPECT_FALSE(skin.name.empty());
    EXPECT_EQ(game::PlayerSkinPrefab(i), skin.name);
    names.insert(skin.name);
    hats.insert(skin.hat);
    bodies.insert(skin.body);
    engine::GameObject* root = CleanInstance(f.scene(), game::PlayerSkinPrefab(i));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(ModelAt(*root, "Model/Head/Hat"), skin.hat);
  }
  EXPECT_EQ(names.size(), skins.size());
  EXPECT_EQ(hats.size(), skins.size());
  EXPECT_EQ(bodies.size(), skins.size());
  // Out of range, like Art::Skin: the first skin.
  for (int index : {-1, int(skins.size()), 99})
    EXPECT_EQ(game::PlayerSkinPrefab(index), skins.front().name);
}

}  // namespace
