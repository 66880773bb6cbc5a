// The maze viewer with the game's camera rig: the in-game camera takes over
// at once and keeps the spawned player in view, with the maze ahead.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/CameraBrain.hpp"
#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "game/scenes/MazeViewerScene.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

TEST(CameraFollowScene, TheInGameCameraKeepsThePlayerInViewWithTheWayAhead) {
  engine::Random::Seed(5);
  engine::Log::Capture log;
  game::MazeViewerOptions options;
  options.cameraRig = true;
  hexcape::testing::SceneFixture f([&](engine::Scene& s) { game::BuildMazeViewerScene(s, options); });
  f.Seconds(1);
  EXPECT_EQ(log.errors(), 0);
  const auto& brain = f.scene().GetSystem<engine::CameraBrain>();
  ASSERT_NE(brain.liveCamera(), nullptr);
  EXPECT_EQ(brain.liveCamera()->gameObject().name(), "InGameCamera");
  EXPECT_FALSE(brain.isBlending()) << "play starts in the in-game view";
  const engine::GameObject* player = brain.liveCamera()->follow.get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->name(), "Player");

  // In view, across the middle and below it: more of the way ahead (+z) shows.
  const engine::CameraState& s = brain.state();
  const engine::Vec3 local =
      glm::inverse(s.rotation) * (player->transform().position() - s.position);
  ASSERT_GT(local.z, 0);
  const float tanHalf = std::tan(s.fieldOfView * 0.5f * engine::kDeg2Rad);
  EXPECT_LT(std::abs(local.x / local.z), tanHalf * 0.1f);
  EXPECT_LT(local.y / local.z, -tanHalf * 0.1f);
  EXPECT_GT(local.y / local.z, -tanHalf * 0.6f);
  const engine::Vec3 forward = s.rotation * engine::vec3::forward;
  EXPECT_GT(forward.z, 0.3f) << "looking towards the exit";
}

}  // namespace
