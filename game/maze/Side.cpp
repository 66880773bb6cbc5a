#include "game/maze/Side.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/maze/ColorRandomizer.hpp"

namespace game {

void Side::Awake() {
  ID = engine::Random::Range(0, 999999999);
  GetColorScheme();
}

void Side::GetColorScheme() {
  ColorRandomizer* colors = ColorRandomizer::colorRandomizerSingleton.get();
  if (!colors) return;
  const WallColorScheme& wall = colors->currentWallColorScheme;
  // Slots past the third, if the model has any, are left empty.
  engine::MaterialList list{wall.wallTop, wall.wallMain, wall.wallBase};
  for (std::size_t i = list.size(); i < _plainWallRend->materials().size(); ++i)
    list.push_back(nullptr);
  _plainWallRend->SetMaterials(list);
  _doorWallRend->SetMaterials(std::move(list));
  const DoorColorScheme& door = colors->currentDoorColorScheme;
  _lDoorRend->SetMaterial(door.doorBase);
  _rDoorRend->SetMaterial(door.doorBase);
  _rDoorBarRend->SetMaterial(door.doorBar);
  _lDoorBarRend->SetMaterial(door.doorBar);
}

void Side::Open() {
  _plainWall->SetActive(false);
  _doorWall->SetActive(true);
  _isDoor = true;
}

void Side::Close() {
  _plainWall->SetActive(true);
  _doorWall->SetActive(false);
}

void Side::SetAlarm() {
  for (const auto& lamp : _alarmLights) {
    if (!lamp) continue;
    if (auto* rend = lamp->GetComponent<engine::MeshRenderer>()) rend->SetMaterial(alarmLightLit);
    if (auto* fx = lamp->GetComponentInChildren<engine::ParticleSystem>(true)) fx->Play();
  }
}

void Side::OnTriggerEnter(engine::Collider& other) {
  Contact(other.gameObject());
}

void Side::Contact(engine::GameObject& other) {
  if (Side* side = other.GetComponent<Side>()) {
    if (_isDoor && !side->_isDoor) {
      other.SetActive(false);
    } else if (!_isDoor && side->_isDoor) {
      gameObject().SetActive(false);
    } else if (side->ID <= ID) {
      other.SetActive(false);
    } else {
      gameObject().SetActive(false);
    }
  }
  if (other.CompareTag("WallBreaker") && !gameObject().destroying()) Break();
}

void Side::Break() {
  engine::Scene& s = scene();
  if (wallBreakFXPrefab) {
    engine::Transform& c = _center ? _center->transform() : transform();
    engine::GameObject& fx = s.Instantiate(*wallBreakFXPrefab, c.position(), c.rotation());
    const auto& materials = _plainWallRend->materials();
    for (int i = 0; i < 3 && i < fx.transform().childCount(); ++i) {
      auto* ps = fx.transform().GetChild(i).gameObject().GetComponent<engine::ParticleSystem>();
      if (ps && i < static_cast<int>(materials.size())) ps->material = materials[i];
    }
    s.Destroy(fx, 2.0f);
  }
  s.Destroy(gameObject());
  WallBreak.Invoke();
}

}  // namespace game
