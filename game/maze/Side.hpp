// Side: one of the six walls of a room. It shows either its plain wall or
// its door wall. Where two rooms meet, their two sides on the shared edge
// overlap; at the first physics step the trigger reports settle which one
// remains (a door wins, otherwise the higher ID). A "WallBreaker" collider
// breaks a side apart.
#pragma once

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

  // Drawn at creation in [0, 999999999); decides between two overlapping
  // sides of the same kind.
  int ID = 0;

  // Shows the door wall.
  void Open();
  // Shows the plain wall.
  void Close();
  bool IsDoor() const { return _isDoor; }
  // Lights the alarm lamps.
  void SetAlarm();

 protected:
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void GetColorScheme();
  // Merges with an overlapping side; breaks on a wall breaker.
  void Contact(engine::GameObject& other);
  void Break();
};

}  // namespace game
