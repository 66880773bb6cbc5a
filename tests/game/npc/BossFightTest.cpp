// The boss fight in a small scene: the boss arena on a floor, the player in
// play and a camera rig probe on the level: the trigger tile, the boss's
// wake, spin, strikes and reversals, its trigger volumes and the arena walls
// its strikes break.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/level/LevelViews.hpp"
#include "game/npc/BossArenaWall.hpp"
#include "game/npc/BossController.hpp"
#include "game/npc/BossTile.hpp"
#include "game/npc/TriggerDetector.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using engine::Vec3;

class RigProbe : public game::CameraRig {
 public:
  int bossCameras = 0, bossAttacks = 0;
  void Init(engine::GameObject&) override {}
  void GetDetected(engine::GameObject&) override {}
  void SetBossCamera() override { ++bossCameras; }
  void StartGame() override {}
  void SetResultsCamera() override {}
  void UpdateFOV(std::int32_t) override {}
  void OnBossAttack() override { ++bossAttacks; }
};

class EndProbe : public game::LevelEnd {
 public:
  engine::Event<>& GameEndEvent() override { return end; }
  engine::Event<> end;
};

struct Arena : hexcape::testing::PlayerScene {
  // `withEnd`: a session probe raises the level's end.
  explicit Arena(bool withEnd = false) {
    if (withEnd) {
      end = &scene().CreateObject("Session").AddComponent<EndProbe>();
      game::LevelEnd::levelEndSingleton = end;
    }
    rig = &scene().CreateObject("Rig").AddComponent<RigProbe>();
    maze.level().cameraController = rig;
    OnFloor();
    root = &Put("BossArena", Vec3(0));
    boss = root->GetComponentInChildren<game::BossController>();
    animator = boss->GetComponent<engine::Animator>();
    Frames(1);  // the boss starts
  }
  // Where the boss stands, and a point `ahead` units in front of it and
  // `aside` to its right.
  Vec3 bossAt() const { return boss->transform().position(); }
  Vec3 Around(float ahead, float aside) const {
    return bossAt() + boss->transform().forward() * ahead + boss->transform().right() * aside;
  }
  // Away from the way in and its trigger tile.
  void FaceNorth() { boss->transform().SetRotation(engine::QuatIdentity()); }
  void Teleport(Vec3 at) {
    player->transform().SetPosition(at);
    maze.PhysicsStep();
  }
  // Awake and spinning, its wake strikes over and the triggers clear.
  void Spinning() {
    boss->Activate();
    boss->AttackEnd();
    for (const char* t : {"Smash", "Attack"}) animator->ResetTrigger(t);
  }
  // The strike `state` was fired: its trigger is set, or already taken.
  bool Struck(const char* state) const {
    return animator->IsTriggerSet(state) || animator->IsInState(state);
  }
  std::vector<game::BossArenaWall*> Walls() const {
    std::vector<game::BossArenaWall*> walls;
    root->GetComponentsInChildren(walls);
    return walls;
  }

  RigProbe* rig = nullptr;
  EndProbe* end = nullptr;
  engine::GameObject* root = nullptr;
  game::BossController* boss = nullptr;
  engine::Animator* animator = nullptr;
};

TEST(BossFight, TheTriggerTileStartsTheFightOnceAndTheBossWakesTwoSecondsLater) {
  engine::Random::Seed(3);
  Arena a;
  const engine::Transform* tile = a.root->transform().Find("Arena/BossTile");
  ASSERT_NE(tile, nullptr);
  const Vec3 pad = tile->position();
  a.Teleport(pad);
  EXPECT_EQ(a.rig->bossCameras, 1);
  EXPECT_FALSE(a.player->GetComponent<engine::CharacterController>()->enabled())
      << "the player's boss alert stops its body";
  a.Frames(1);
  EXPECT_EQ(a.scene().Find("BossTile"), nullptr) << "the tile is gone";
  // Off the spot and on it again: nothing more.
  a.Teleport(pad + Vec3(-1.5f, 0, 0));
  a.Teleport(pad);
  EXPECT_EQ(a.rig->bossCameras, 1);
  a.Seconds(game::BossTile::kWakeDelay - 0.2f);
  EXPECT_FALSE(a.boss->isActivated);
  a.Seconds(0.3f);
  EXPECT_TRUE(a.boss->isActivated);
}

TEST(BossFight, WakingPlaysTheExpressionAndSetsBothStrikeTriggersAtOnce) {
  engine::Random::Seed(4);
  Arena a;
  a.boss->Activate();
  EXPECT_TRUE(a.boss->isActivated);
  EXPECT_TRUE(a.boss->isAttacking);
  EXPECT_TRUE(a.Struck("Smash"));
  EXPECT_TRUE(a.Struck("Attack"));
  EXPECT_TRUE(a.boss->expression->isPlaying());
  EXPECT_GE(a.boss->attackTimer, 1.0f);
  EXPECT_LE(a.boss->attackTimer, a.boss->_attackRate);
  // The smash, then the attack strike, each shakes the camera once.
  a.Seconds(4);
  EXPECT_EQ(a.rig->bossAttacks, 2);
}

// Where the player stands decides which volume it enters: the melee volume
// round the boss or the strike volume ahead of it.
TEST(BossFight, ALivingPlayerInATriggerVolumeProvokesAStrikeOnlyWhileTheBossSpins) {
  enum class Boss { Dormant, Spinning, Striking };
  struct Case {
    const char* name;
    Boss boss;
    bool melee, dead;
    const char* expected;  // the trigger fired, or none
  };
  for (const Case& c : {Case{"melee, spinning", Boss::Spinning, true, false, "Smash"},
                        Case{"strike, spinning", Boss::Spinning, false, false, "Attack"},
                        Case{"melee, striking", Boss::Striking, true, false, nullptr},
                        Case{"strike, dormant", Boss::Dormant, false, false, nullptr},
                        Case{"melee, dormant", Boss::Dormant, true, false, nullptr},
                        Case{"melee, dead player", Boss::Spinning, true, true, nullptr}}) {
    SCOPED_TRACE(c.name);
    engine::Random::Seed(5);
    engine::Log::Capture quiet;  // a dead player ends the level
    Arena a;
    a.FaceNorth();
    if (c.boss != Boss::Dormant) a.Spinning();
    if (c.boss == Boss::Striking) a.boss->isAttacking = true;
    a.boss->attackTimer = 30;  // no timed strike meanwhile
    if (c.dead) a.combat->Damage(999, nullptr);
    a.Teleport(c.melee ? a.Around(0, 1.0f) : a.Around(2.3f, 0));
    for (const char* t : {"Smash", "Attack"})
      EXPECT_EQ(a.Struck(t), c.expected && std::string(c.expected) == t) << t;
    EXPECT_EQ(a.boss->isAttacking, c.boss == Boss::Striking || c.expected != nullptr);
    if (c.expected) {
      EXPECT_GE(a.boss->attackTimer, 1.0f) << "a fresh timer";
      EXPECT_LE(a.boss->attackTimer, a.boss->_attackRate);
    }
  }
}

// After a win or a loss the results show: the boss starts no strike and a
// strike under way shakes and vibrates nothing.
TEST(BossFight, TheLevelsEndStandsTheBossDown) {
  engine::Random::Seed(8);
  Arena a(true);
  game::BossController& boss = *a.boss;
  boss.Activate();
  a.Seconds(0.2f);
  a.end->end.Invoke();
  const int shakes = a.rig->bossAttacks;
  a.Seconds(6);
  EXPECT_EQ(a.rig->bossAttacks, shakes);
  boss.AttackEnd();
  boss.attackTimer = 0;
  a.Frames(2);
  EXPECT_FALSE(boss.isAttacking) << "no new strike";
}

TEST(BossFight, TheBossSpinsAndCountsDownOnlyBetweenStrikes) {
  engine::Random::Seed(6);
  Arena a;
  a.Spinning();
  const float speed = a.boss->_rotateSpeed;
  const float timer = a.boss->attackTimer;
  const Vec3 facing = a.boss->transform().forward();
  a.Seconds(0.5f);
  const float turned =
      std::acos(std::clamp(glm::dot(facing, a.boss->transform().forward()), -1.0f, 1.0f));
  EXPECT_NEAR(turned * engine::kRad2Deg, std::abs(speed) * 0.5f, 2.0f);
  EXPECT_NEAR(a.boss->attackTimer, timer - 0.5f, 0.03f);
  // When the timer runs out a strike starts; while it runs nothing turns or counts.
  a.boss->attackTimer = 0;
  a.Frames(1);
  ASSERT_TRUE(a.boss->isAttacking);
  EXPECT_TRUE(a.Struck("Smash") || a.Struck("Attack"));
  const Vec3 still = a.boss->transform().forward();
  const float left = a.boss->attackTimer;
  a.Seconds(0.3f);
  EXPECT_LT(glm::distance(still, a.boss->transform().forward()), 1e-5f);
  EXPECT_EQ(a.boss->attackTimer, left);
}

// Between engagements "RotateDir" holds a mark no reversal would write: it
// changes exactly when the spin reverses, to the new spin's sign.
TEST(BossFight, RotateDirIsWrittenAtEveryReversalAndOnlyThen) {
  engine::Random::Seed(7);
  Arena a;
  a.Spinning();
  int reversals = 0, kept = 0;
  for (int i = 0; i < 40; ++i) {
    a.animator->SetFloat("RotateDir", 0.5f);
    const float before = a.boss->_rotateSpeed;
    a.boss->Engage(i % 2 == 0);
    a.boss->AttackEnd();
    const float after = a.boss->_rotateSpeed;
    ASSERT_EQ(std::abs(after), std::abs(before));
    if (after != before) {
      ++reversals;
      EXPECT_EQ(a.animator->GetFloat("RotateDir"), after >= 0 ? 1.0f : -1.0f);
    } else {
      ++kept;
      EXPECT_EQ(a.animator->GetFloat("RotateDir"), 0.5f);
    }
  }
  EXPECT_GT(reversals, 0);
  EXPECT_GT(kept, 0);
}

// A strike breaks the wall it reaches (its neighbour too, where the ring's
// blocks meet) and none farther round the ring; the smash stays inside it.
TEST(BossFight, AnAttackStrikeBreaksTheArenaWallsItReachesAndNoOthers) {
  engine::Random::Seed(8);
  Arena a;
  a.Teleport({0, 0, -30});  // out of the way
  const std::vector<game::BossArenaWall*> walls = a.Walls();
  ASSERT_GE(walls.size(), 4u);
  const game::BossArenaWall& target = *walls.front();
  const std::string name = target.gameObject().name();
  Vec3 to = target.transform().position() - a.bossAt();
  to.y = 0;
  to = glm::normalize(to);
  std::vector<std::string> far;  // more than 45 degrees off the strike
  for (const auto* w : walls) {
    Vec3 d = w->transform().position() - a.bossAt();
    d.y = 0;
    if (glm::dot(glm::normalize(d), to) < std::cos(45 * engine::kDeg2Rad))
      far.push_back(w->gameObject().name());
  }
  a.boss->transform().SetRotation(engine::LookRotation(to));
  a.boss->AttackStart();
  a.maze.PhysicsStep();
  a.Frames(1);
  EXPECT_EQ(a.scene().Find(name), nullptr);
  EXPECT_NE(a.scene().Find("WallBreakFX"), nullptr);
  EXPECT_EQ(a.rig->bossAttacks, 1);
  for (const std::string& f : far) EXPECT_NE(a.scene().Find(f), nullptr) << f;
  const std::size_t standing = a.Walls().size();
  EXPECT_GE(standing, walls.size() - 2);
  a.boss->AttackEnd();
  a.boss->SmashDown();
  a.maze.PhysicsStep();
  a.Frames(1);
  EXPECT_EQ(a.Walls().size(), standing);
  a.boss->AttackEnd();
  EXPECT_FALSE(a.boss->attackCollider->activeSelf());
  EXPECT_FALSE(a.boss->smashCollider->activeSelf());
}

TEST(BossFight, AStrikeKillsThePlayerItReaches) {
  engine::Random::Seed(9);
  engine::Log::Capture quiet;
  Arena a;  // dormant: the trigger volumes do not count
  a.FaceNorth();
  a.Teleport(a.Around(2.0f, 0));
  ASSERT_FALSE(a.combat->isDead);
  a.boss->AttackStart();
  a.maze.PhysicsStep();
  EXPECT_TRUE(a.combat->isDead);
}

// Waking starts with a smash: its ring shows on the floor, grows while the
// boss winds up and goes as the smash lands; the attack strike that
// follows shows its strip the same way.
TEST(BossFight, TheFloorWarnsOfEachStrikeUntilItLands) {
  engine::Random::Seed(10);
  Arena a;
  a.Teleport({0, 0, -30});
  engine::GameObject& ring = a.boss->transform().Find("SmashTelegraph")->gameObject();
  engine::GameObject& strip = a.boss->transform().Find("AttackTelegraph")->gameObject();
  EXPECT_FALSE(ring.activeSelf());
  a.boss->Activate();
  struct Seen {
    bool shown = false, grew = false, shownWhileLive = false;
    float scale = 0;
  } smash, attack;
  for (int i = 0; i < 60 * 5; ++i) {
    a.Frames(1);
    for (auto [mark, volume, seen] : {std::tuple{&ring, a.boss->smashCollider.get(), &smash},
                                      std::tuple{&strip, a.boss->attackCollider.get(), &attack}}) {
      if (!mark->activeSelf()) continue;
      seen->shown = true;
      seen->shownWhileLive |= volume->activeSelf();
      const float k = mark->transform().localScale().x;
      seen->grew |= k > seen->scale && seen->scale > 0;
      seen->scale = k;
    }
  }
  for (const Seen* s : {&smash, &attack}) {
    EXPECT_TRUE(s->shown);
    EXPECT_TRUE(s->grew);
    EXPECT_FALSE(s->shownWhileLive);
  }
  EXPECT_GE(a.rig->bossAttacks, 2) << "both strikes landed";
}

}  // namespace
