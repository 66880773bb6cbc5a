#include "game/maze/Side.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneSystem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/maze/ColorRandomizer.hpp"

namespace game {

// Door walls shown before their side's first physics step wait here and are
// built right after that step, once the merge has switched off the losers.
class DoorWallBuilds final : public engine::SceneSystem {
 public:
  explicit DoorWallBuilds(engine::Scene& scene) : scene_(scene) {}
  int order() const override { return 10; }  // after the physics world's step

  void Add(Side& side) { queued_.emplace_back(&side); }

  void PhysicsStep(float) override {
    if (queued_.empty()) return;
    std::vector<engine::Ref<Side>> queued;
    queued.swap(queued_);
    for (const engine::Ref<Side>& ref : queued) {
      Side* side = ref.get();
      if (!side) continue;
      if (side->_bornAtStep >= scene_.physicsStepCount()) {
        queued_.push_back(ref);  // created during this step: merges at the next
        continue;
      }
      side->_doorWallQueued = false;
      side->ShowDoorWall();
    }
  }

 private:
  engine::Scene& scene_;
  std::vector<engine::Ref<Side>> queued_;
};

void Side::Awake() {
  _bornAtStep = scene().physicsStepCount();
  ID = engine::Random::Range(0, 999999999);
  GetColorScheme();
}

void Side::OnEnable() {
  if (_isDoor) ShowDoorWall();
}

void Side::GetColorScheme() {
  ColorRandomizer* colors = ColorRandomizer::colorRandomizerSingleton.get();
  if (!colors) return;
  const WallColorScheme& wall = colors->currentWallColorScheme;
  // Slots past the third, if the model has any, are left empty.
  engine::MaterialList list{wall.wallTop, wall.wallMain, wall.wallBase};
  for (std::size_t i = list.size(); i < _plainWallRend->materials().size(); ++i)
    list.push_back(nullptr);
  _plainWallRend->SetMaterials(std::move(list));
  const DoorColorScheme& door = colors->currentDoorColorScheme;
  _doorBase = door.doorBase;
  _doorBar = door.doorBar;
  _painted = true;
  if (doorWallBuilt()) PaintDoorWall();
}

void Side::PaintDoorWall() {
  if (!_painted) return;  // the template's colours stay
  _doorWallRend->SetMaterials(_plainWallRend->materials());
  _lDoorRend->SetMaterial(_doorBase);
  _rDoorRend->SetMaterial(_doorBase);
  _rDoorBarRend->SetMaterial(_doorBar);
  _lDoorBarRend->SetMaterial(_doorBar);
}

void Side::ShowDoorWall() {
  if (doorWallBuilt() || _doorWallQueued || !_doorWall->activeInHierarchy()) return;
  if (scene().physicsStepCount() > _bornAtStep) {
    BuildDoorWall();
  } else {
    _doorWallQueued = true;
    scene().GetSystem<DoorWallBuilds>().Add(*this);
  }
}

void Side::BuildDoorWall() {
  if (doorWallBuilt()) return;
  _doorWallBuilt = true;
  {
    engine::Scene::Batch batch(scene());
    _doorWallContent->build(*_doorWall);
  }
  PaintDoorWall();
}

void Side::Open() {
  _plainWall->SetActive(false);
  _doorWall->SetActive(true);
  _isDoor = true;
  ShowDoorWall();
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
