// What the bots take a guard to see: its fan (with the reach beyond the
// drawn end that its search has), its nearness through any angle, and
// nothing behind it or through a wall.
#include "game/bot/LevelSight.hpp"

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/data/LevelData.hpp"
#include "game/data/MazeData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Grid.hpp"
#include "game/player/PowerUpManager.hpp"
#include "tests/game/bot/BotLevel.hpp"
#include "tests/support/WalkThrough.hpp"

namespace {

using engine::Vec3;

struct Sighted : hexcape::testing::BotLevel {
  Sighted() : BotLevel({2, 3}) {
    // A guard far off the board, facing +z, with no wall near it.
    Guard(guardAt);
    Frames(1);
  }
  Vec3 guardAt{40, 0, 40};
};

TEST(LevelSight, AGuardSeesAlongItsFanAndNearItNotBehindIt) {
  Sighted s;
  game::LevelSight sight;
  ASSERT_TRUE(sight.Read(s.scene()));
  ASSERT_EQ(sight.guards().size(), 1u);
  const game::LevelSight::Guard& g = sight.guards()[0];
  EXPECT_NEAR(g.range, 4.5f, 0.01f);  // Guard: aggroRange 4.5
  EXPECT_NEAR(g.halfAngle, 35.0f, 0.1f);
  EXPECT_NEAR(g.forward.z, 1.0f, 1e-3f);
  struct Case {
    const char* where;
    Vec3 offset;
    bool seen;
  };
  const float a = 30 * engine::kDeg2Rad, b = 60 * engine::kDeg2Rad;
  for (const Case& c : {Case{"ahead in the fan", {0, 0, 3}, true},
                        Case{"at the fan's edge, inside", {4 * std::sin(a), 0, 4 * std::cos(a)}, true},
                        Case{"just past the drawn end", {0, 0, 4.9f}, true},
                        Case{"well past the end", {0, 0, 6}, false},
                        Case{"beside, outside the fan", {4 * std::sin(b), 0, 4 * std::cos(b)}, false},
                        Case{"behind, far", {0, 0, -3}, false},
                        Case{"behind, within reach", {0, 0, -1.2f}, true}}) {
    EXPECT_EQ(sight.Seen(s.guardAt + c.offset, 0, 0), c.seen) << c.where;
    // Fans that cannot see the player leave only the guard's nearness; the
    // boss's blows alone leave nothing of a guard.
    using Threats = game::LevelSight::Threats;
    EXPECT_EQ(sight.Seen(s.guardAt + c.offset, 0, 0, Threats::Nearness),
              glm::length(c.offset) < 1.5f)
        << c.where;
    EXPECT_FALSE(sight.Seen(s.guardAt + c.offset, 0, 0, Threats::Boss)) << c.where;
  }
  // A wall across the fan hides what lies behind it.
  engine::GameObject& wall = s.scene().CreateObject("Wall");
  wall.SetLayer(game::DefaultMazeContent().settings.wallLayer);
  wall.transform().SetPosition(s.guardAt + Vec3(0, 1, 2));
  wall.AddComponent<engine::BoxCollider>(Vec3(3, 2, 0.2f), Vec3(0), false);
  s.Frames(2);
  EXPECT_TRUE(sight.Seen(s.guardAt + Vec3(0, 0, 1.5f), 0, 0));
  EXPECT_FALSE(sight.Seen(s.guardAt + Vec3(0, 0, 3), 0, 0));
}

TEST(LevelSight, SeesTheFloorUnderAWayAndThePowerUpWorn) {
  Sighted s;
  game::LevelSight sight;
  ASSERT_TRUE(sight.Read(s.scene()));
  const game::LevelController& level = s.maze.level();
  const Vec3 in = hexcape::testing::Flat(level._currentEntrance->transform().position());
  const Vec3 out = hexcape::testing::Flat(level._currentExit->transform().position());
  EXPECT_TRUE(sight.FloorAlong(in, out, 0.3f)) << "across the board, walls and all";
  EXPECT_FALSE(sight.FloorAlong(in, s.guardAt, 0.3f)) << "out over the sea";
  EXPECT_FALSE(sight.FloorAlong(s.guardAt, s.guardAt, 0)) << "a point off the board";

  EXPECT_EQ(sight.powerUp(), "");
  auto& powers = *level.player->GetComponent<game::PowerUpManager>();
  powers.ActivatePowerUp(game::PowerUpIndex("Chameleon"));
  s.Frames(1);
  sight.Refresh();
  EXPECT_EQ(sight.powerUp(), "Chameleon");
  EXPECT_GT(sight.powerUpLeft(), 7.0f);  // data/player/powerups.json: 8 s
}

}  // namespace
