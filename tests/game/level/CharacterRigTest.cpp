/*
 * Checks the rig that builds a character's parts and moves them into poses. An animator state name
 * is mapped to a pose, with the kind deciding where kinds differ; SetPose selects the pose and
 * Apply puts the parts where they belong at a given time in it. The tests look parts up by path
 * and read their transforms, so they depend on the names in the built tree. Each test that builds
 * a rig registers the character models first.
 */
#include "game/level/CharacterRig.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/models/CharacterModels.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using game::CharacterKind;
using game::CharacterRig;
using game::Pose;
using hexcape::testing::SceneFixture;

// Several states may share a pose, as Run and EnemyRunAggro do, and a name with no pose gives
// nullopt instead of a default.
TEST(CharacterRig, AnimatorStateNamesPickThePose) {
  struct Case {
    const char* state;
    std::optional<Pose> pose;
  } cases[] = {{"Idle", Pose::Idle},
               {"Run", Pose::Run},
               {"EnemyRunAggro", Pose::Run},
               {"Alerted", Pose::Alert},
               {"JumpAttack", Pose::AttackLeap},
               {"Death", Pose::Death},
               {"Celebrate", Pose::Celebration},
               {"Freed", Pose::Freed},
               {"Sitting", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(game::PoseForState(c.state), c.pose) << c.state;
}

TEST(CharacterRig, EachKindHasItsOwnPartsAndEveryModelExists) {
  SceneFixture f;
  game::RegisterCharacterModels();
  // Covers the building of both rigs and the one frame run at the end, so an error logged in
  // either fails the last check.
  engine::Log::Capture capture;
  auto& guard = f.scene().CreateObject("Guard");
  CharacterRig::Build(guard, {CharacterKind::Guard, "Guard", "GuardAccent", "GuardPants", "Skin"});
  auto& hostage = f.scene().CreateObject("Hostage");
  CharacterRig::Build(hostage,
                      {CharacterKind::Hostage, "Hostage", "HostageAccent", "HostagePants", "Skin"});
  EXPECT_TRUE(guard.transform().Find("VisionCone"));
  EXPECT_TRUE(guard.transform().Find("Model/Head/Helmet"));
  EXPECT_FALSE(hostage.transform().Find("VisionCone"));
  EXPECT_TRUE(hostage.transform().Find("BallAndChain"));
  std::vector<engine::MeshRenderer*> renderers;
  guard.GetComponentsInChildren(renderers);
  hostage.GetComponentsInChildren(renderers);
  for (auto* r : renderers) {
    // A renderer without a model name is skipped; one with a name must have found its mesh.
    if (!r->model().empty()) {
      EXPECT_TRUE(r->mesh()) << r->model();
    }
  }
  f.Frames(1);
  EXPECT_EQ(capture.errors(), 0);
}

TEST(CharacterRig, PosesMoveTheBody) {
  SceneFixture f;
  game::RegisterCharacterModels();
  auto& hostage = f.scene().CreateObject("Hostage");
  auto& rig = CharacterRig::Build(
      hostage, {CharacterKind::Hostage, "Hostage", "HostageAccent", "HostagePants", "Skin"});
  engine::Transform& legL = *hostage.transform().Find("Model/LegL");
  engine::Transform& legR = *hostage.transform().Find("Model/LegR");
  engine::Transform& model = *hostage.transform().Find("Model");

  rig.SetPose(Pose::Run);
  rig.Apply(0.1f);
  const float l = legL.localEulerAngles().x, r = legR.localEulerAngles().x;
  // WrapAngle makes the sign show the direction of the swing. If the legs read 30 and 330 degrees,
  // the raw product is positive; as 30 and -30 it is negative.
  EXPECT_LT(engine::WrapAngle(l) * engine::WrapAngle(r), 0) << "legs swing opposite ways";

  rig.SetPose(Pose::Death);
  rig.Apply(1.0f);
  // The up vector has y = 1 when standing and 0 when lying; 0.05 allows about 3 degrees of tilt.
  EXPECT_LT(std::abs(model.up().y), 0.05f) << "lying flat";

  rig.SetPose(Pose::Freed);
  // No Apply comes in between, so SetPose itself has to switch the chain off. The object stays in
  // the tree and is only inactive.
  EXPECT_FALSE(hostage.transform().Find("BallAndChain")->gameObject().activeSelf())
      << "the chain goes";
}

// The boss's states have poses of their own, and its blows land when the
// clips of data/anim/Boss.json make them live: the fists drawn back just
// before, thrust forward (the attack) or brought down (the smash) at once.
TEST(CharacterRig, TheBossesBlowsLandAtItsClipsStrikeMoments) {
  for (auto [state, pose] :
       {std::pair{"Dormant", Pose::BossDormant}, std::pair{"Spin", Pose::BossSpin},
        std::pair{"Attack", Pose::BossStrike}, std::pair{"Smash", Pose::BossSmash}})
    EXPECT_EQ(game::PoseForState(CharacterKind::Boss, state), pose) << state;
  // The same state name gives a guard another pose than the boss, which is why this overload takes
  // the kind.
  EXPECT_EQ(game::PoseForState(CharacterKind::Guard, "Attack"), Pose::AttackLeap);

  SceneFixture f;
  game::RegisterCharacterModels();
  auto& boss = f.scene().CreateObject("Boss");
  auto& rig =
      CharacterRig::Build(boss, {CharacterKind::Boss, "Boss", "BossAccent", "BossPants", "Skin"});
  EXPECT_FALSE(boss.transform().Find("VisionCone"));
  EXPECT_TRUE(boss.transform().Find("Model/ArmR/FistR"));
  const auto clips = engine::AnimatorController::Require(game::DataPath("anim/Boss.json"));
  struct Case {
    const char* state;
    const char* moment;
    Pose pose;
    engine::Vec3 blow;  // where the arm points at the blow, in the body's frame
  };
  // The attack points straight ahead along z; the smash points ahead and about 50 degrees
  // downwards.
  for (const Case& c : {Case{"Attack", "AttackStart", Pose::BossStrike, {0, 0, 1}},
                        Case{"Smash", "SmashDown", Pose::BossSmash, {0, -0.77f, 0.64f}}}) {
    SCOPED_TRACE(c.state);
    const auto& def = clips->states()[std::size_t(clips->FindState(c.state))];
    float at = -1;
    for (const auto& e : def.events)
      if (e.function == c.moment) at = e.time;
    // at is still -1 if no event of the state calls the named function, and the times computed
    // from it would mean nothing.
    ASSERT_GE(at, 0);
    // Event times are fractions of the clip, so they are scaled by the pose's length. With at =
    // 0.5 and a pose of 2 seconds, the wind-up is read at 0.8 s and the blow at 1.0 s.
    const float seconds = game::PoseSeconds(c.pose, rig.strideRate);
    engine::Transform& arm = *boss.transform().Find("Model/ArmR");
    rig.SetPose(c.pose);
    // The arm hangs along -y from the shoulder.
    const auto pointing = [&] { return arm.localRotation() * engine::Vec3(0, -1, 0); };
    rig.Apply((at - 0.1f) * seconds);
    // Read now, since the next Apply moves the same arm.
    const engine::Vec3 windUp = pointing();
    rig.Apply(at * seconds);
    // Both vectors have length 1, so the dot product is the cosine of the angle between them:
    // above 0.9 is within about 26 degrees of the blow, and below 0.5 is more than 60 degrees away
    // from it.
    EXPECT_GT(glm::dot(pointing(), glm::normalize(c.blow)), 0.9f);
    EXPECT_LT(glm::dot(windUp, glm::normalize(c.blow)), 0.5f) << "a wind-up unlike the blow";
  }
}

}  // namespace
