/*
 * Checks how the player gains, wears and loses a power-up by playing small scenes. A renamed
 * pickup or a direct ActivatePowerUp call starts one, and the tests compare speed, layer,
 * materials, animator flags and add-ons with the records in _allPowerUps. Time moves on through
 * Frames and Seconds, so a state read straight after a call shows what that call did by itself.
 */
#include "game/player/PowerUpManager.hpp"

#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/level/LevelViews.hpp"
#include "game/maze/Side.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using engine::Vec3;
using hexcape::testing::kRoomStep;
using hexcape::testing::PlayerScene;

// These values index _allPowerUps, so their order has to follow the records there; a moved record
// would make the tests activate a different power-up.
enum Index { kSmasher, kSwiftness, kFarsight, kShapeshifter, kChameleon, kPhantom, kSoaker };

// Takes the place of the level's camera and keeps the UpdateFOV arguments in call order, so a test
// can check both values and number of calls.
class FovProbe : public game::CameraRig {
 public:
  std::vector<int> fovs;
  void Init(engine::GameObject&) override {}
  void GetDetected(engine::GameObject&) override {}
  void SetBossCamera() override {}
  void StartGame() override {}
  void SetResultsCamera() override {}
  void UpdateFOV(std::int32_t fov) override { fovs.push_back(fov); }
};

// The player in play on a floor, with a camera rig probe on the level.
struct PoweredScene : PlayerScene {
  PoweredScene() {
    camera = &scene().CreateObject("Camera").AddComponent<FovProbe>();
    maze.level().cameraController = camera;
    OnFloor();
  }
  engine::GameObject& Pickup(const char* name, Vec3 at) {
    // The template is the Farsight one whatever name is given; the power-up is chosen by the
    // object's name, set afterwards, and not by its template.
    engine::GameObject& o = scene().Instantiate(*engine::PrefabCatalogue::Find("PickupFarsight"),
                                                at, engine::QuatIdentity());
    o.SetName(name);
    return o;
  }
  engine::Animator& anim() { return *player->GetComponent<engine::Animator>(); }
  FovProbe* camera = nullptr;
};

TEST(PowerUps, APickupStartsItsPowerUpAndASecondOneWhileItRunsStays) {
  PoweredScene p;
  int picks = 0;
  auto sub = game::PowerUpManager::PickPowerUp.Subscribe([&] { ++picks; });
  p.Pickup("Farsight", {0.2f, 0, 0});
  p.Frames(2);
  ASSERT_NE(p.pickups()._currentPowerUp, nullptr);
  EXPECT_EQ(p.pickups()._currentPowerUp->powerUpName, "Farsight");
  EXPECT_EQ(p.scene().Find("Farsight"), nullptr);
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(p.camera->fovs, (std::vector<int>{64}));

  p.Pickup("Swiftness", {-0.2f, 0, 0});
  p.Frames(2);
  // The event counts touches, not power-ups gained, so the refused pickup fires it too.
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(p.pickups()._currentPowerUp->powerUpName, "Farsight");
  EXPECT_NE(p.scene().Find("Swiftness"), nullptr);  // left for later
}

TEST(PowerUps, OnlyTheExactNameIsAPowerUp) {
  for (const char* name : {"Swiftness(Clone)", "swiftness", "PickupSwiftness", ""}) {
    SCOPED_TRACE(name);
    PoweredScene p;
    int picks = 0;
    auto sub = game::PowerUpManager::PickPowerUp.Subscribe([&] { ++picks; });
    p.Pickup(name, {0.2f, 0, 0});
    p.Frames(2);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(p.pickups()._currentPowerUp, nullptr);
  }
}

TEST(PowerUps, ItLastsItsDurationAndEverythingReturnsToNormal) {
  PoweredScene p;
  game::PowerUpManager& m = p.pickups();
  const float base = p.player->baseSpeed();
  std::vector<engine::MaterialList> before;
  for (const auto& r : m._characterRend) before.push_back(r->materials());
  ASSERT_FALSE(before.empty());
  m.ActivatePowerUp(kPhantom);
  const game::PowerUp& phantom = m._allPowerUps[kPhantom];
  EXPECT_EQ(p.player->gameObject().layer(), phantom.temporaryLayer);
  EXPECT_FLOAT_EQ(p.player->baseSpeed(), base * phantom.movementSpeedChange);
  EXPECT_TRUE(p.anim().GetBool("IsPoweredUp"));
  EXPECT_EQ(p.anim().GetFloat("PowerUpType"), phantom.animationType);
  EXPECT_EQ(m._characterRend[0]->materials()[0], phantom.specialMaterials[0]);
  EXPECT_TRUE(phantom.specialMaterials[0]->transparent);
  // The two waits straddle the end: 0.1 s before it the power-up still runs, and 0.1 s past it the
  // power-up has gone.
  p.Seconds(phantom.duration - 0.1f);
  EXPECT_EQ(m._currentPowerUp, &phantom);
  p.Seconds(0.2f);
  EXPECT_EQ(m._currentPowerUp, nullptr);
  EXPECT_EQ(p.player->gameObject().layer(), game::kPlayerLayer);
  EXPECT_FLOAT_EQ(p.player->baseSpeed(), base);
  EXPECT_FALSE(p.anim().GetBool("IsPoweredUp"));
  EXPECT_EQ(p.anim().GetFloat("PowerUpType"), 0);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(m._characterRend[i]->materials(), before[i]) << i;
  // A change of 0 is still sent to the camera, so the run leaves two entries, one from the start
  // and one from the end.
  EXPECT_EQ(p.camera->fovs, (std::vector<int>{0, 0}));
}

TEST(PowerUps, ARecordWithoutChangesLeavesSpeedAnimationViewAndLayerAlone) {
  PoweredScene p;
  game::PowerUpManager& m = p.pickups();
  // The reference edits the manager's own record into one that changes nothing: a speed factor of
  // 1, a view change of 0 and the layer the player already has.
  game::PowerUp& plain = m._allPowerUps[kChameleon];
  plain.movementSpeedChange = 1;
  plain.cameraFOVChange = 0;
  plain.temporaryLayer = game::kPlayerLayer;
  const float base = p.player->baseSpeed();
  m.ActivatePowerUp(kChameleon);
  EXPECT_FLOAT_EQ(p.player->baseSpeed(), base);
  EXPECT_FALSE(p.anim().GetBool("IsPoweredUp"));
  EXPECT_EQ(p.camera->fovs, (std::vector<int>{0}));
  EXPECT_EQ(p.player->gameObject().layer(), game::kPlayerLayer);
  m.ActivatePowerUp(kChameleon);  // already active: nothing
  m.DeactivatePowerUp();
  EXPECT_FLOAT_EQ(p.player->baseSpeed(), base);
}

TEST(PowerUps, AddOnsShowOnlyWhileTheirPowerUpLasts) {
  PoweredScene p;
  game::PowerUpManager& m = p.pickups();
  for (int i : {kSmasher, kSwiftness, kShapeshifter, kSoaker}) {
    SCOPED_TRACE(m._allPowerUps[i].powerUpName);
    const auto& addons = m._allPowerUps[i].characterAddons;
    ASSERT_FALSE(addons.empty());
    for (const auto& a : addons) EXPECT_FALSE(a->activeSelf());
    m.ActivatePowerUp(i);
    // activeInHierarchy also needs the parents to be on, so it proves the add-on is really shown;
    // activeSelf looks at its own switch alone.
    for (const auto& a : addons) EXPECT_TRUE(a->activeInHierarchy());
    m.DeactivatePowerUp();
    for (const auto& a : addons) EXPECT_FALSE(a->activeSelf());
  }
}

TEST(PowerUps, DetectionEndsShapeshifterOnlyAndTheAlertOutlastsASpeedChange) {
  struct Case {
    int index;
    bool ends;
  };
  for (const Case& c : {Case{kShapeshifter, true}, Case{kChameleon, false}}) {
    PoweredScene p;
    SCOPED_TRACE(p.pickups()._allPowerUps[c.index].powerUpName);
    // With a base of 4 and an alert factor of 1.5, detection gives 4 x 1.5 = 6, whether the
    // power-up ends or stays.
    p.player->_baseSpeed = 4;
    p.player->_alertSpeedMultiplier = 1.5f;
    p.pickups().ActivatePowerUp(c.index);
    p.player->PlayerDetected();
    EXPECT_EQ(p.pickups()._currentPowerUp != nullptr, !c.ends);
    EXPECT_FLOAT_EQ(p.player->baseSpeed(), 6);
    EXPECT_TRUE(p.player->isAlerted);
  }
  PoweredScene p;
  p.player->_baseSpeed = 4;
  p.player->_alertSpeedMultiplier = 1.5f;
  game::PowerUp& swift = p.pickups()._allPowerUps[kSwiftness];
  // The factors multiply: 4 x 1.5 for the alert and x 2 for the power-up give 12. The end takes
  // out just the 2, leaving 6; going back to a speed saved before the alert would give 4.
  swift.movementSpeedChange = 2;
  p.player->PlayerDetected();
  p.pickups().ActivatePowerUp(kSwiftness);
  EXPECT_FLOAT_EQ(p.player->baseSpeed(), 12);
  p.Seconds(swift.duration + 0.1f);
  EXPECT_EQ(p.pickups()._currentPowerUp, nullptr);
  EXPECT_FLOAT_EQ(p.player->baseSpeed(), 6);
}

TEST(PowerUps, DetectionAndTheBossArenaStopTheBodyForASecond) {
  for (bool boss : {false, true}) {
    SCOPED_TRACE(boss ? "boss" : "guard");
    PoweredScene p;
    p.pickups().ActivatePowerUp(kSwiftness);
    // Read while Swiftness runs, so its factor of 1.6 is already inside; the boss case ends the
    // power-up and must come down to base / 1.6.
    const float base = p.player->baseSpeed();
    auto* body = p.player->GetComponent<engine::CharacterController>();
    if (boss) {
      p.player->BossDetected();
      EXPECT_EQ(p.pickups()._currentPowerUp, nullptr);
      EXPECT_FALSE(p.player->isAlerted);
    } else {
      p.player->PlayerDetected();
      EXPECT_NE(p.pickups()._currentPowerUp, nullptr);
    }
    EXPECT_FALSE(body->enabled());
    // The stick is pushed while the body is disabled, so x has to stay at 0; the waits then check
    // either side of the one-second stop.
    p.Stick({1, 0});
    p.Seconds(0.9f);
    EXPECT_FALSE(body->enabled());
    EXPECT_NEAR(p.position().x, 0, 1e-4f);
    p.Seconds(0.2f);
    EXPECT_TRUE(body->enabled());
    if (boss) {
      EXPECT_FLOAT_EQ(p.player->baseSpeed(), base / 1.6f);
    }
  }
}

TEST(PowerUps, DeathEndsThePowerUp) {
  PoweredScene p;
  p.pickups().ActivatePowerUp(kPhantom);
  engine::Log::Capture quiet;
  // No frame passes between the blow and the checks, so the power-up has to end within Damage
  // itself.
  p.combat->Damage(999, nullptr);
  EXPECT_EQ(p.pickups()._currentPowerUp, nullptr);
  EXPECT_EQ(p.player->gameObject().layer(), game::kPlayerLayer);
}

// Through the wall between two rooms: Phantom passes it, Smasher breaks it.
TEST(PowerUps, PhantomPassesAWallAndSmasherBreaksTheWallItTouches) {
  struct Case {
    int index;
    bool breaks;
  };
  for (const Case& c : {Case{kPhantom, false}, Case{kSmasher, true}}) {
    PlayerScene p;
    p.TwoRooms(false);
    p.Spawn({0, 0, 0});
    p.Play();
    p.Frames(1);
    SCOPED_TRACE(p.pickups()._allPowerUps[c.index].powerUpName);
    // The Ref turns false once its object is destroyed, which is how the last check tells a broken
    // wall from one that was passed.
    engine::Ref<game::Side> wall = p.left->side(1);
    ASSERT_TRUE(wall->gameObject().activeSelf());
    int breaks = 0;
    auto sub = game::Side::WallBreak.Subscribe([&] { ++breaks; });
    p.pickups().ActivatePowerUp(c.index);
    p.Stick({1, 0});
    p.Seconds(2);
    EXPECT_GT(p.position().x, 0.5f * kRoomStep + 0.3f);
    EXPECT_EQ(breaks > 0, c.breaks);  // the far wall of the next room may go too
    EXPECT_EQ(!wall, c.breaks);
  }
}

}  // namespace
