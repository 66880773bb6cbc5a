#include "game/level/CharacterRig.hpp"

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/models/CharacterModels.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using game::CharacterKind;
using game::CharacterRig;
using game::Pose;
using hexcape::testing::SceneFixture;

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
  EXPECT_LT(engine::WrapAngle(l) * engine::WrapAngle(r), 0) << "legs swing opposite ways";

  rig.SetPose(Pose::Death);
  rig.Apply(1.0f);
  EXPECT_LT(std::abs(model.up().y), 0.05f) << "lying flat";

  rig.SetPose(Pose::Freed);
  EXPECT_FALSE(hostage.transform().Find("BallAndChain")->gameObject().activeSelf())
      << "the chain goes";
}

}  // namespace
