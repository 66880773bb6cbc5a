// Side: one of the six walls of a room. It shows either its plain wall or
// its door wall. Where two rooms meet, their two sides on the shared edge
// overlap; at the first physics step the trigger reports settle which one
// remains (a door wins, otherwise the higher ID). A "WallBreaker" collider
// breaks a side apart.
//
// A template may leave the door wall empty and name its contents in
// `_doorWallContent`: they are then built the first time the door shows
// after the side's first physics step, so that the sides which lose the
// merge, or never open, never build a door.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Material.hpp"

namespace engine {
class GameObject;
class MeshRenderer;
struct Prefab;
}  // namespace engine

namespace game {

class Side : public engine::Component {
 public:
  // Raised after each wall break.
  static inline engine::Event<> WallBreak;

  // Designer fields.
  std::vector<engine::Ref<engine::GameObject>> _alarmLights;  // renderer + particle effect each
  engine::MaterialRef alarmLightLit;
  const engine::Prefab* wallBreakFXPrefab = nullptr;  // first three children carry particle systems
  engine::Ref<engine::GameObject> _center;            // where the break effect appears
  engine::Ref<engine::GameObject> _plainWall;
  engine::Ref<engine::GameObject> _doorWall;
  bool _isDoor = false;
  engine::Ref<engine::MeshRenderer> _plainWallRend;  // slots: 0 top, 1 main, 2 base
  engine::Ref<engine::MeshRenderer> _doorWallRend;   // the same three slots
  engine::Ref<engine::MeshRenderer> _rDoorRend;
  engine::Ref<engine::MeshRenderer> _lDoorRend;
  engine::Ref<engine::MeshRenderer> _rDoorBarRend;
  engine::Ref<engine::MeshRenderer> _lDoorBarRend;
  // Builds the frame, leaves, bars, colliders and door trigger into
  // `_doorWall` and fills the door renderers above; null when the template
  // builds the door wall itself.
  const engine::Prefab* _doorWallContent = nullptr;

  // Drawn at creation in [0, 999999999); decides between two overlapping
  // sides of the same kind.
  int ID = 0;

  // Shows the door wall.
  void Open();
  // Shows the plain wall.
  void Close();
  bool IsDoor() const { return _isDoor; }
  // Whether the door wall holds its contents (always, without `_doorWallContent`).
  bool doorWallBuilt() const { return _doorWallBuilt || !_doorWallContent; }
  // Builds the door wall's contents now if they are not built yet.
  void BuildDoorWall();
  // Lights the alarm lamps.
  void SetAlarm();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  friend class DoorWallBuilds;
  void GetColorScheme();
  void PaintDoorWall();
  // Builds the door wall now, or after the first physics step when the side
  // has not taken part in one yet.
  void ShowDoorWall();
  // Merges with an overlapping side; breaks on a wall breaker.
  void Contact(engine::GameObject& other);
  void Break();

  std::uint64_t _bornAtStep = 0;
  bool _doorWallBuilt = false;
  bool _doorWallQueued = false;
  bool _painted = false;  // the level's colours, kept for a door wall built later
  engine::MaterialRef _doorBase;
  engine::MaterialRef _doorBar;
};

}  // namespace game
