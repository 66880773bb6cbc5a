// Side: one of the six walls of a room. It shows either its plain wall or
// its door wall. Where two rooms meet, their two sides on the shared edge
// overlap; at the first physics step the trigger reports settle which one
// remains (a door wins, otherwise the higher ID). A "WallBreaker" collider
// breaks a side apart.
//
// The template that builds a side hands it its parts through the Attach
// operations. It may leave either wall empty and name its contents instead
// (SideWalls::plainWallContent, doorWallContent): a wall is then built the
// first time it shows after the side's first physics step, so that the
// sides which lose the merge build neither, and a side builds only the wall
// it shows. A side without wall holders (a layout-only room, for tools)
// records only whether it is a door.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MaterialList.hpp"
#include "game/maze/SideParts.hpp"

namespace game {

class Side : public engine::Component {
 public:
  // Raised after each wall break.
  static inline engine::Event<> WallBreak;

  // Designer fields.
  engine::MaterialRef alarmLightLit;
  const engine::Prefab* wallBreakFXPrefab = nullptr;  // first three children carry particle systems
  // The colours of walls built later: the template's, replaced by the
  // level's at creation. Wall materials serve the plain wall and the door
  // frame (same slots: 0 top, 1 main, 2 base); the door ones the leaves and
  // the bars.
  engine::MaterialList _wallMaterials;
  engine::MaterialRef _doorBaseMaterial;
  engine::MaterialRef _doorBarMaterial;

  // Drawn at creation in [0, 999999999); decides between two overlapping
  // sides of the same kind.
  int ID = 0;

  // The wall holders, the break's centre and what builds each wall later
  // (see SideWalls); the template attaches them as it builds the side,
  // before the side's set-up.
  void AttachWalls(const SideWalls& walls);
  // A wall's renderers. Parts attached once the side is set up (contents
  // built later) take the side's current colours at once; a template's own
  // parts take the level's at the side's set-up.
  void AttachPlainWall(engine::MeshRenderer& wall);
  void AttachDoorWall(const DoorParts& door);
  // An alarm lamp: a renderer and a particle effect in it or its children.
  // Lamps a wall's contents bring come lit when the alarm is on.
  void AttachLamp(engine::GameObject& lamp);

  // Shows the door wall.
  void Open();
  // Shows the plain wall.
  void Close();
  bool IsDoor() const { return _isDoor; }
  // Whether a wall holds its contents (always, for a wall the template builds).
  bool plainWallBuilt() const { return _plainWallBuilt || !walls_.plainWallContent; }
  bool doorWallBuilt() const { return _doorWallBuilt || !walls_.doorWallContent; }
  // Lights the alarm lamps.
  void SetAlarm();

  // The attached parts; null until attached (or built).
  engine::GameObject* plainWall() const { return walls_.plainWall.get(); }
  engine::GameObject* doorWall() const { return walls_.doorWall.get(); }
  engine::MeshRenderer* plainWallRend() const { return _plainWallRend.get(); }
  engine::MeshRenderer* doorWallRend() const { return door_.frame.get(); }
  engine::MeshRenderer* lDoorRend() const { return door_.leftLeaf.get(); }
  engine::MeshRenderer* rDoorRend() const { return door_.rightLeaf.get(); }
  engine::MeshRenderer* lDoorBarRend() const { return door_.leftBar.get(); }
  engine::MeshRenderer* rDoorBarRend() const { return door_.rightBar.get(); }
  const std::vector<engine::Ref<engine::GameObject>>& alarmLights() const { return _alarmLights; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  friend class WallBuilds;
  bool SetUp() const { return _bornAtStep != kNotSetUp; }
  void GetColorScheme();
  // Shows the door wall or the plain wall (those the side holds).
  void ShowWalls(bool door);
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

  static constexpr std::uint64_t kNotSetUp = ~std::uint64_t(0);

  std::vector<engine::Ref<engine::GameObject>> _alarmLights;  // renderer + particle effect each
  SideWalls walls_;
  engine::Ref<engine::MeshRenderer> _plainWallRend;  // slots as the door frame's
  DoorParts door_;
  bool _isDoor = false;
  std::uint64_t _bornAtStep = kNotSetUp;  // set at creation-time set-up
  bool _plainWallBuilt = false;
  bool _doorWallBuilt = false;
  bool _alarmOn = false;  // lamps built later light at once
};

}  // namespace game
