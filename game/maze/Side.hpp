// Side: one of the six walls of a room. It shows either its plain wall or
// its door wall. Where two rooms meet, their two sides on the shared edge
// overlap; at the first physics step the trigger reports settle which one
// remains (a door wins, otherwise the higher ID). A "WallBreaker" collider
// breaks a side apart.
//
// A template may leave either wall empty and name its contents instead
// (`_plainWallContent`, `_doorWallContent`): a wall is then built the first
// time it shows after the side's first physics step, so that the sides which
// lose the merge build neither, and a side builds only the wall it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialList.hpp"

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
  // Build a wall's model and colliders into `_plainWall` or `_doorWall` in
  // the side's current colours (the three fields below), fill the matching
  // renderer fields above and give the side its lamp (`_alarmLights`) if it
  // has none yet; null when the template builds that wall itself.
  const engine::Prefab* _plainWallContent = nullptr;
  const engine::Prefab* _doorWallContent = nullptr;
  // The colours of walls built later: the template's, replaced by the
  // level's at creation. Wall materials serve the plain wall and the door
  // frame (same slots); the door ones the leaves and the bars.
  engine::MaterialList _wallMaterials;
  engine::MaterialRef _doorBaseMaterial;
  engine::MaterialRef _doorBarMaterial;

  // Drawn at creation in [0, 999999999); decides between two overlapping
  // sides of the same kind.
  int ID = 0;

  // Shows the door wall.
  void Open();
  // Shows the plain wall.
  void Close();
  bool IsDoor() const { return _isDoor; }
  // Whether a wall holds its contents (always, for a wall the template builds).
  bool plainWallBuilt() const { return _plainWallBuilt || !_plainWallContent; }
  bool doorWallBuilt() const { return _doorWallBuilt || !_doorWallContent; }
  // Lights the alarm lamps.
  void SetAlarm();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  friend class WallBuilds;
  void GetColorScheme();
  // Paints walls the template built (walls built later take the colours as
  // they are built).
  void PaintPlainWall();
  void PaintDoorWall();
  // Whether the side has taken part in a physics step since its set-up.
  bool Settled() const;
  // Builds the walls that show and are still empty, once settled (the first
  // step's pass builds them before that).
  void BuildShownWalls();
  void BuildIfShown(const engine::Prefab* content, bool& built, engine::GameObject& wall);
  void LightLamps(std::size_t first);
  // Merges with an overlapping side; breaks on a wall breaker.
  void Contact(engine::GameObject& other);
  void Break();

  std::uint64_t _bornAtStep = ~std::uint64_t(0);  // set at creation-time set-up
  bool _plainWallBuilt = false;
  bool _doorWallBuilt = false;
  bool _alarmOn = false;  // lamps built later light at once
};

}  // namespace game
