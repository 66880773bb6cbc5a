// LevelSight: a level as a player sees it on the screen, for the bots. The
// rooms and their doors, the guards with their sight fans, the hostages
// still in chains, the pickups lying about, the power-up the player wears
// and the exit's finish. It is read through the game's public operations
// once the level (a generated maze or the hand-made arena) is populated and
// refreshed each frame; nothing in the game knows of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class AICombatController;
class BossController;
class HostageMovementController;
class Level;
class LevelController;
class PlayerController;
class PowerUpManager;
class Tile;

class LevelSight {
 public:
  // A room and the rooms its doors lead to.
  struct Room {
    engine::Vec3 centre{0, 0, 0};
    std::vector<std::pair<int, engine::Vec3>> doors;  // neighbour index, door middle
  };
  // A guard as drawn: where it stands, where its fan points and how far.
  struct Guard {
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 forward{0, 0, 1};  // flat unit vector
    float range = 0;                // the fan's length; 0 while it shows none
    float halfAngle = 0;            // degrees either side of forward
    engine::Vec3 velocity{0, 0, 0};  // as it was seen to move, units per second
    float turnRate = 0;              // as it was seen to turn, degrees per second
    // The player came within its search: from then on its gaze reaches as
    // far as a sight ray, beyond the fan's drawn end.
    bool tracking = false;
    // It was seen to walk or to turn fast: its fan may swing any way.
    bool mobile = false;
    // The boss: `range` and `halfAngle` are its forward strike's reach,
    // `near` its smash's; it never tracks.
    bool boss = false;
    float near = 0;
  };

  // Reads the level of `scene`; false while it is not populated yet.
  bool Read(engine::Scene& scene);
  bool ready() const { return player_.get() != nullptr; }

  // The frame's view (call after Read, once per frame).
  void Refresh();

  engine::Vec3 player() const { return playerPosition_; }
  bool alarm() const { return alarm_; }
  const std::vector<Room>& rooms() const { return rooms_; }
  const std::vector<Guard>& guards() const { return guardsNow_; }
  // Hostages still chained, pickups still lying, the finish.
  const std::vector<engine::Vec3>& hostages() const { return hostagesNow_; }
  const std::vector<engine::Vec3>& pickups() const { return pickupsNow_; }
  engine::Vec3 finish() const { return finish_; }
  // Where the boss stands, awake or not; none in a level without one.
  const std::optional<engine::Vec3>& boss() const { return bossAt_; }
  // The exit room's index; the finish lies beyond its exit door.
  int exitRoom() const { return exitRoom_; }
  engine::Vec3 exitDoor() const { return exitDoor_; }

  // The power-up the player wears ("" for none) and its seconds left.
  const std::string& powerUp() const { return powerUp_; }
  float powerUpLeft() const { return powerUpLeft_; }

  // The room under `p` (the nearest centre), or -1 off the board.
  int RoomAt(engine::Vec3 p) const;
  // What can give the player away: every guard's fan and nearness, only
  // their nearness (the fans see through it), or only the boss's blows.
  enum class Threats { All, Nearness, Boss };
  // A guard's fan or its nearness covers `p`, now or `ahead` seconds on as
  // the guards move and turn, with `margin` units (and 12 x degrees) to
  // spare; walls between them hide it.
  bool Seen(engine::Vec3 p, float margin, float ahead = 0.4f, Threats threats = Threats::All) const;
  // `p` lies within the search of a guard that has not marked the player
  // yet (walls do not stop a search).
  bool WithinSearch(engine::Vec3 p, float margin) const;
  // Floor lies under the straight way from `from` to `to`, with `halfWidth`
  // units of it either side (walls may stand across it).
  bool FloorAlong(engine::Vec3 from, engine::Vec3 to, float halfWidth) const;
  // The corners of the navigation mesh's way from `from` to `to`.
  bool Path(engine::Vec3 from, engine::Vec3 to, std::vector<engine::Vec3>& corners) const;

  // Half the distance between neighbouring room centres.
  float roomRadius() const { return roomRadius_; }

 private:
  void ReadRooms(const std::vector<const Tile*>& tiles);
  bool WallBetween(engine::Vec3 a, engine::Vec3 b) const;
  bool SeenBy(const Guard& g, engine::Vec3 at, engine::Vec3 forward, engine::Vec3 p, float margin,
              Threats threats) const;

  engine::Scene* scene_ = nullptr;
  engine::Ref<LevelController> maze_;  // the level read: a generated maze's
  engine::Ref<Level> arena_;           // or a hand-made arena's
  engine::Ref<PlayerController> player_;
  engine::Ref<PowerUpManager> powerUps_;
  std::string powerUp_;
  float powerUpLeft_ = 0;
  std::vector<Room> rooms_;
  std::vector<const Tile*> tiles_;
  struct GuardRef {
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::GameObject> fan;
    engine::Ref<AICombatController> combat;
    engine::Ref<BossController> boss;
    Guard last;      // as seen on the previous frame
    bool seen = false;
  };
  std::vector<GuardRef> guardRefs_;
  std::vector<engine::Ref<HostageMovementController>> hostageRefs_;
  std::vector<engine::Ref<engine::GameObject>> pickupRefs_;
  std::vector<Guard> guardsNow_;
  std::vector<engine::Vec3> hostagesNow_, pickupsNow_;
  engine::Vec3 playerPosition_{0, 0, 0};
  engine::Vec3 finish_{0, 0, 0};
  std::optional<engine::Vec3> bossAt_;
  engine::Vec3 exitDoor_{0, 0, 0};
  int exitRoom_ = -1;
  bool alarm_ = false;
  float roomRadius_ = 1;
  std::uint32_t wallMask_ = 0;
  std::uint32_t floorMask_ = 0;
};

// The length of the way through `corners`, from the first to the last.
float PathLength(const std::vector<engine::Vec3>& corners);

}  // namespace game
