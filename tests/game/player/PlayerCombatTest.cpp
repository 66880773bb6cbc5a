/*
 * Puts a player through damage, healing, death, hazards, the finish and the collecting of money.
 * Most tests drop a tagged object onto the standing player and run two frames for the touch to
 * take effect, then read the result from the health, the session or the captured log. To repeat a
 * touch, an object is switched off, frames are run, and it is switched on again. The player has to
 * be in play before the volumes appear, since death and victory both end the running session.
 */
#include "game/player/PlayerCombat.hpp"

#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::PlayerScene;

// A trigger box tagged `tag` around `at`.
engine::GameObject& Volume(PlayerScene& p, const char* tag, Vec3 at) {
  engine::GameObject& v = p.scene().CreateObject(tag);
  v.SetTag(tag);
  v.transform().SetPosition(at);
  // Raised by half its height, the box stands on `at`: with y = 0 it spans 0 to 1 and so encloses
  // the feet of a player there.
  v.AddComponent<engine::BoxCollider>(Vec3(1, 1, 1), Vec3(0, 0.5f, 0), true);
  return v;
}

TEST(PlayerHealth, DamageAndHealStayWithinZeroAndTheMaximumAndDeathComesOnce) {
  PlayerScene p;
  p.Spawn({0, 0, 0});
  p.Play();
  game::PlayerCombat& c = *p.combat;
  ASSERT_EQ(c.currentHealth(), 100);
  int deaths = 0;
  // The callback refers to the local `deaths`, so the subscription is declared after it and goes
  // first at the end of the test.
  auto sub = game::PlayerCombat::PlayerDeath.Subscribe([&] { ++deaths; });
  c.Damage(10, nullptr);
  EXPECT_EQ(c.currentHealth(), 90);
  // 90 + 50 would be 140; the maximum holds it at 100.
  c.Heal(50);
  EXPECT_EQ(c.currentHealth(), 100);
  engine::Log::Capture log;
  // Exactly the remaining health: reaching 0 is already death, no overshoot is needed. The
  // attacker may be the player itself.
  c.Damage(100, &c);
  EXPECT_EQ(c.currentHealth(), 0);
  EXPECT_TRUE(c.IsDead());
  EXPECT_FALSE(p.session->isPlaying);
  // A hit on a dead player neither takes the health below 0 nor announces a second death.
  c.Damage(5, nullptr);
  EXPECT_EQ(c.currentHealth(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(log.Count(engine::Log::Level::Info, "lost"), 1);
  EXPECT_TRUE(c.gameObject().GetComponent<engine::Animator>()->GetBool("IsDead"));
  // Despite its name the method hands out the game object.
  EXPECT_EQ(&c.GetTransform(), &c.gameObject());
  EXPECT_FALSE(c.IsAggro());
  EXPECT_EQ(c.GetAttackValue(), 0);

  c.Revive();
  EXPECT_FALSE(c.IsDead());
  // Revival clears the dead flag and the animation but restores no health. Being dead is thus a
  // state of its own and can't be told from the health alone.
  EXPECT_EQ(c.currentHealth(), 0);
  EXPECT_FALSE(c.gameObject().GetComponent<engine::Animator>()->GetBool("IsDead"));
}

TEST(PlayerHazards, DamageAndWaterKillAndTheFinishWins) {
  struct Case {
    const char* tag;
    bool dies;
    const char* end;
    bool hitLine;
  };
  // Both hazards lose the level, but only the damage volume goes through a logged hit; water kills
  // without that line.
  for (const Case& c : {Case{"Damage", true, "lost", true}, Case{"Water", true, "lost", false},
                        Case{"Finish", false, "won", false}}) {
    SCOPED_TRACE(c.tag);
    PlayerScene p;
    p.OnFloor();
    engine::Log::Capture log(true);
    Volume(p, c.tag, {0, 0, 0});
    p.Frames(2);
    EXPECT_EQ(p.combat->isDead, c.dies);
    EXPECT_FALSE(p.session->isPlaying);
    EXPECT_EQ(log.Count(engine::Log::Level::Info, std::string("Level 1 ") + c.end), 1);
    EXPECT_EQ(log.Contains("hit"), c.hitLine);
  }
}

TEST(PlayerHazards, TheFinishWinsOnceAndADeadPlayerCannotWin) {
  for (bool deadFirst : {false, true}) {
    SCOPED_TRACE(deadFirst ? "dead first" : "alive");
    PlayerScene p;
    p.OnFloor();
    engine::Log::Capture log(true);
    // The level is lost before the finish appears, so touching it later must not add a win to the
    // log.
    if (deadFirst) p.combat->Damage(999, nullptr);
    engine::GameObject& finish = Volume(p, "Finish", {0, 0, 0});
    p.Frames(2);
    // Two frames without the volume end the contact, so that switching it on again counts as a new
    // touch.
    finish.SetActive(false);
    p.Frames(2);
    finish.SetActive(true);  // touched again
    p.Frames(2);
    EXPECT_EQ(log.Count(engine::Log::Level::Info, "Level 1 won"), deadFirst ? 0 : 1);
    EXPECT_EQ(log.Count(engine::Log::Level::Info, "Level 1 lost"), deadFirst ? 1 : 0);
  }
}

TEST(PlayerHazards, TheFinishEndsAPowerUpBeforeTheWin) {
  PlayerScene p;
  p.OnFloor();
  p.pickups().ActivatePowerUp(1);  // Swiftness
  // Read while the power-up is active, so it already contains the factor 1.6; the division below
  // gives the plain speed.
  const float base = p.player->baseSpeed();
  engine::Log::Capture log(true);
  Volume(p, "Finish", {0, 0, 0});
  p.Frames(2);
  EXPECT_EQ(p.pickups()._currentPowerUp, nullptr);
  EXPECT_FLOAT_EQ(p.player->baseSpeed(), base / 1.6f);
  EXPECT_EQ(log.Count(engine::Log::Level::Info, "Level 1 won"), 1);
}

TEST(PlayerHazards, WaterAfterDeathMakesNoSplash) {
  PlayerScene p;
  p.OnFloor();
  int splashes = 0;
  // The prefab's builder only counts, so each splash that is spawned adds one.
  engine::PrefabCatalogue::Register("TestSplash", [&](engine::GameObject&) { ++splashes; });
  p.combat->_waterFX = engine::PrefabCatalogue::Find("TestSplash");
  p.combat->Damage(999, nullptr);
  Volume(p, "Water", {0, 0, 0});
  p.Frames(2);
  EXPECT_EQ(splashes, 0);
  p.combat->Revive();
  // The first volume is still in place, so a second one is needed to bring about a new touch after
  // the revival.
  Volume(p, "Water", {0.2f, 0, 0});
  p.Frames(2);
  EXPECT_EQ(splashes, 1);
  EXPECT_TRUE(p.combat->isDead);
}

TEST(MoneyGetter, APropPaysAtMostOnceAndAMoneyObjectPaysItsName) {
  PlayerScene p;
  p.OnFloor();
  // A chance of 1 takes the luck out: the first touch has to pay, and only the amount between 5
  // and 10 is left open.
  p.session->_chanceOfMoneyOnProps = 1;
  p.session->_monetFoundOnProps = {5, 10};
  const int start = p.session->data.money;
  engine::GameObject& prop = p.Put("Crate", Vec3(0.3f, 0, 0));
  p.Frames(2);
  const int paid = p.session->data.money - start;
  EXPECT_GE(paid, 5);
  EXPECT_LE(paid, 10);
  prop.SetActive(false);
  p.Frames(2);
  prop.SetActive(true);
  p.Frames(2);
  EXPECT_EQ(p.session->data.money - start, paid);
  // The prop is remembered after paying, which is why touching it again brings nothing.
  EXPECT_EQ(p.money->touchedProps().size(), 1u);

  engine::GameObject& money = p.Put("Money", Vec3(-0.2f, 0, 0));
  // Renamed before any frame runs, so the touch already finds the amount in the name. The object
  // is gone once it has been collected.
  money.SetName("25");
  p.Frames(2);
  EXPECT_EQ(p.session->data.money - start, paid + 25);
  EXPECT_EQ(p.scene().Find("25"), nullptr);
}

TEST(MoneyGetter, AnUnluckyPropMayPayLaterAndABadlyNamedMoneyObjectIsOneErrorLine) {
  PlayerScene p;
  p.OnFloor();
  p.session->_chanceOfMoneyOnProps = 0;
  p.session->_monetFoundOnProps = {5, 10};
  engine::GameObject& prop = p.Put("Barrel", Vec3(0.3f, 0, 0));
  p.Frames(2);
  EXPECT_EQ(p.session->data.money, 0);
  EXPECT_TRUE(p.money->touchedProps().empty());  // not remembered: a later touch draws again
  p.session->_chanceOfMoneyOnProps = 1;
  prop.SetActive(false);
  p.Frames(1);
  prop.SetActive(true);
  p.Frames(2);
  EXPECT_GT(p.session->data.money, 0);

  // Capturing starts only here, so the single error counted below belongs to the badly named
  // object.
  engine::Log::Capture log;
  const int before = p.session->data.money;
  engine::GameObject& money = p.Put("Money", Vec3(-0.2f, 0, 0));
  // The name starts with a valid number, yet nothing is paid: the whole name has to be the amount.
  money.SetName("25 coins");
  p.Frames(2);
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(log.Contains("25 coins"));
  EXPECT_EQ(p.session->data.money, before);
}

}  // namespace
