// The real game scene on the first shipped boss level, in play, its guards
// and hostages taken away, and a bot that steers the player through the
// boss arena by the joystick: onto the trigger tile, then round the boss to
// the finish, stepping out of a strike's way while the boss winds it up.
// Shared by the boss fight's scene test and its picture.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "game/data/BossData.hpp"
#include "game/data/SessionData.hpp"
#include "game/level/LevelController.hpp"
#include "game/maze/Tile.hpp"
#include "game/npc/BossController.hpp"
#include "game/npc/EnemyMovementController.hpp"
#include "game/npc/HostageMovementController.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/prefabs/SessionPrefabs.hpp"
#include "game/scenes/GameScene.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/MemorySystem.hpp"
#include "tests/support/PrefabChecks.hpp"
#include "tests/support/SceneFixture.hpp"

namespace hexcape::testing {

// Saves a record whose next level is the first ordered boss level; returns
// its number as the game shows it (0 when there is none).
inline int SaveAtFirstBossLevel() {
  const auto& levels = game::DefaultSessionData().levelSettings;
  int index = 0;
  while (index < int(levels.size()) && !levels[std::size_t(index)]->bossLevel) ++index;
  if (index == int(levels.size())) return 0;
  game::MemorySystem::DeleteFile();
  game::MemorySystemData d;
  {
    SceneFixture probe(game::BuildGameScene);  // a first start sizes the record
    probe.Frames(1);
    d = game::GameManager::Singleton->data;
  }
  d.level = index;
  d.levelDisplay = index + 1;
  EXPECT_TRUE(game::MemorySystem::SaveFile(d));
  return d.levelDisplay;
}

struct BossLevel {
  BossLevel() : levelDisplay(SaveAtFirstBossLevel()), fixture(game::BuildGameScene) {
    engine::Input::SetSource(&input);
    fixture.loop.onInput = [] { engine::Input::BeginFrame(); };
    // Past the main menu's camera move, as a player reading the menu would be.
    fixture.Seconds(2.7f);
    for (auto* b : fixture.scene().FindObjectsOfType<engine::Button>(true))
      if (b->gameObject().name() == "Play") b->Press();
    for (const engine::Transform* root : fixture.scene().roots()) {
      engine::GameObject& o = root->gameObject();
      if (o.GetComponent<game::EnemyMovementController>() ||
          o.GetComponent<game::HostageMovementController>())
        fixture.scene().Destroy(o);
    }
    engine::Transform& spot = level()._currentExit->_exitAddonSpot->transform();
    addon = &spot.GetChild(0);
    arena = addon->Find("Arena");
    boss = arena ? arena->gameObject().GetComponentInChildren<game::BossController>() : nullptr;
    const engine::Transform* f = FindInTree(*addon, "Finish");
    finish = f ? f->position() : engine::Vec3(0);
    fixture.Frames(1);
  }
  ~BossLevel() {
    engine::Input::SetSource(nullptr);
    engine::Input::Reset();
  }
  bool ready() const { return levelDisplay > 0 && arena && boss; }

  game::LevelController& level() { return *game::LevelController::levelSingleton; }
  game::PlayerController& player() { return *level().player; }
  game::PlayerCombat& combat() { return *player().GetComponent<game::PlayerCombat>(); }
  engine::Vec3 position() { return player().transform().position(); }
  // A point of the arena's frame (x out through the way out, y up).
  engine::Vec3 InArena(engine::Vec3 local) const { return arena->TransformPoint(local); }
  // A point on the ring between the boss and the walls, `degrees` round from
  // the way out (0) through the north (90) to the way in (180).
  engine::Vec3 OnRing(float degrees, float radius = 2.55f) const {
    const float a = degrees * engine::kDeg2Rad;
    return InArena({std::cos(a) * radius, 0, std::sin(a) * radius});
  }
  // On the bridge, just short of the trigger tile.
  void OnBridge() {
    player().transform().SetPosition(
        InArena(game::DefaultBossData().arena.triggerTile.center - engine::Vec3(1.0f, 0, 0)));
    fixture.Frames(2);
  }

  // The boss's attack strike is coming or live.
  bool AttackComing() const {
    const auto* a = boss->GetComponent<engine::Animator>();
    return a->IsTriggerSet("Attack") || (a->IsInState("Attack") && a->normalizedTime() < 0.72f) ||
           boss->attackCollider->activeSelf();
  }
  // `at` lies in the strike's strip (widened by the player's girth and `margin`).
  bool InStrip(engine::Vec3 at, float margin) const {
    const game::BossVolume& v = game::DefaultBossData().attack;
    const engine::Vec3 l = boss->transform().InverseTransformPoint(at);
    const float girth = 0.3f + margin;
    return std::abs(l.x - v.center.x) < 0.5f * v.size.x + girth &&
           l.z > v.center.z - 0.5f * v.size.z - girth && l.z < v.center.z + 0.5f * v.size.z + girth;
  }
  // One frame of steering towards `goal`, out of a coming strike's way.
  void SteerTowards(engine::Vec3 goal) {
    engine::Vec3 to = goal - position();
    to.y = 0;
    engine::Vec3 dir = glm::length(to) > 1e-4f ? glm::normalize(to) : engine::Vec3(0);
    if (AttackComing()) {
      const engine::Vec3 side = boss->transform().right();
      const float x = glm::dot(position() - boss->transform().position(), side);
      if (InStrip(position(), 0.15f))
        dir = side * (x >= 0 ? 1.0f : -1.0f);  // out by the nearer edge
      else if (InStrip(position() + dir * 0.5f, 0.15f))
        dir = engine::Vec3(0);  // wait for the blow to pass
    }
    input.Stick({dir.x, dir.z});
    fixture.Frames(1);
  }
  // Steers through `points` until each is reached, the level ends or
  // `seconds` run out; true when all were reached.
  bool Run(const std::vector<engine::Vec3>& points, float seconds) {
    std::size_t next = 0;
    for (int frame = 0; frame < int(seconds * 60) && next < points.size(); ++frame) {
      if (!game::GameManager::Singleton->isPlaying) break;
      engine::Vec3 to = points[next] - position();
      to.y = 0;
      if (glm::length(to) < 0.12f) {
        ++next;
        continue;
      }
      SteerTowards(points[next]);
    }
    input.Stick({0, 0});
    return next == points.size();
  }
  // From the bridge onto the trigger tile, then until the boss is awake and
  // done with its opening strikes.
  void StartTheFight() {
    OnBridge();
    Run({InArena(game::DefaultBossData().arena.triggerTile.center)}, 3);
    for (int i = 0; i < 60 * 6 && !(boss->isActivated && !boss->isAttacking); ++i)
      fixture.Frames(1);
  }

  int levelDisplay;
  SceneFixture fixture;
  engine::ScriptedInput input;
  engine::Transform* addon = nullptr;
  engine::Transform* arena = nullptr;
  game::BossController* boss = nullptr;
  engine::Vec3 finish{0};
};

}  // namespace hexcape::testing
