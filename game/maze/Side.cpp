/*
 * Runs a side from set-up to removal: colours, deferred wall building, door state, alarm lamps and
 * the contest between overlapping sides. A side with contents still to build queues itself in
 * WallBuilds at Awake; after a physics step has let contacts switch off the losers, the queue
 * calls back and the remaining sides build the wall that shows. From then on Open, Close and
 * OnEnable build on demand, with _bornAtStep as the gate. Built contents attach their renderers
 * and lamps to the side, which paints them from the colours GetColorScheme stored.
 */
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

// Sides whose walls wait for their first physics step. Right after that
// step, once the merge has switched off the losing sides, each remaining side
// builds the wall it shows.
class WallBuilds final : public engine::SceneSystem {
 public:
  explicit WallBuilds(engine::Scene&) {}
  int order() const override { return 10; }  // after the physics world's step

  void Add(Side& side) { queued_.emplace_back(&side); }

  void PhysicsStep(float) override {
    if (queued_.empty()) return;
    std::vector<engine::Ref<Side>> queued;
    // The swap empties queued_ before the loop, so unsettled sides can be pushed back without
    // disturbing the iteration.
    queued.swap(queued_);
    for (const engine::Ref<Side>& ref : queued) {
      Side* side = ref.get();
      if (!side) continue;
      if (!side->Settled()) {
        queued_.push_back(ref);  // created during this step: merges at the next
        continue;
      }
      // A side switched off by the merge builds nothing.
      if (side->gameObject().activeInHierarchy()) side->BuildShownWalls();
    }
  }

 private:
  std::vector<engine::Ref<Side>> queued_;
};

void Side::Awake() {
  // From here SetUp() holds and newly attached parts are painted at once. Settled() needs a later
  // count: a side set up at step 7 settles at 8.
  _bornAtStep = scene().physicsStepCount();
  ID = engine::Random::Range(0, 999999999);
  GetColorScheme();
  if (!plainWallBuilt() || !doorWallBuilt()) scene().GetSystem<WallBuilds>().Add(*this);
}

// Catches a side that was inactive when the queue passed it; before the side has settled this
// builds nothing.
void Side::OnEnable() {
  BuildShownWalls();
}

void Side::AttachWalls(const SideWalls& walls) {
  walls_ = walls;
}

void Side::AttachPlainWall(engine::MeshRenderer& wall) {
  _plainWallRend = wall;
  if (SetUp()) PaintPlainWall();
}

void Side::AttachDoorWall(const DoorParts& door) {
  door_ = door;
  if (SetUp()) PaintDoorWall();
}

void Side::AttachLamp(engine::GameObject& lamp) {
  _alarmLights.emplace_back(lamp);
}

void Side::GetColorScheme() {
  ColorRandomizer* colors = ColorRandomizer::colorRandomizerSingleton.get();
  if (!colors) return;
  const WallColorScheme& wall = colors->currentWallColorScheme;
  // Slots past the third, if the model has any, are left empty.
  engine::MaterialList list{wall.wallTop, wall.wallMain, wall.wallBase};
  // While the plain wall is unbuilt, the template's list gives the slot count; five slots yield
  // three colours and two nulls.
  const std::size_t slots =
      _plainWallRend ? _plainWallRend->materials().size() : _wallMaterials.size();
  for (std::size_t i = list.size(); i < slots; ++i) list.push_back(nullptr);
  _wallMaterials = std::move(list);
  const DoorColorScheme& door = colors->currentDoorColorScheme;
  _doorBaseMaterial = door.doorBase;
  _doorBarMaterial = door.doorBar;
  if (_plainWallRend) PaintPlainWall();
  if (door_.frame) PaintDoorWall();
}

void Side::PaintPlainWall() {
  _plainWallRend->SetMaterials(_wallMaterials);
}

// Needs all five renderers attached, as callers test the frame at most.
void Side::PaintDoorWall() {
  door_.frame->SetMaterials(_wallMaterials);
  door_.leftLeaf->SetMaterial(_doorBaseMaterial);
  door_.rightLeaf->SetMaterial(_doorBaseMaterial);
  door_.rightBar->SetMaterial(_doorBarMaterial);
  door_.leftBar->SetMaterial(_doorBarMaterial);
}

bool Side::Settled() const {
  return scene().physicsStepCount() > _bornAtStep;
}

void Side::BuildShownWalls() {
  if ((plainWallBuilt() && doorWallBuilt()) || !Settled()) return;
  BuildIfShown(walls_.plainWallContent, _plainWallBuilt, *walls_.plainWall);
  BuildIfShown(walls_.doorWallContent, _doorWallBuilt, *walls_.doorWall);
}

void Side::BuildIfShown(const engine::Prefab* content, bool& built, engine::GameObject& wall) {
  if (built || !content || !wall.activeInHierarchy()) return;
  // Set before the build, so a nested call stops at the guard above instead of building twice.
  built = true;
  // Lamps from the contents land from this index on; with two already held, lighting starts at 2
  // and the older effects are not restarted.
  const std::size_t lamps = _alarmLights.size();
  {
    engine::Scene::Batch batch(scene());
    content->build(wall);
  }
  if (_alarmOn) LightLamps(lamps);  // lamps the contents brought, once set up
}

void Side::ShowWalls(bool door) {
  if (walls_.plainWall) walls_.plainWall->SetActive(!door);
  if (walls_.doorWall) walls_.doorWall->SetActive(door);
}

void Side::Open() {
  ShowWalls(true);
  _isDoor = true;
  BuildShownWalls();
}

void Side::Close() {
  ShowWalls(false);
  BuildShownWalls();
}

void Side::SetAlarm() {
  _alarmOn = true;
  LightLamps(0);
}

void Side::LightLamps(std::size_t first) {
  for (std::size_t i = first; i < _alarmLights.size(); ++i) {
    const auto& lamp = _alarmLights[i];
    if (!lamp) continue;
    if (auto* rend = lamp->GetComponent<engine::MeshRenderer>()) rend->SetMaterial(alarmLightLit);
    if (auto* fx = lamp->GetComponentInChildren<engine::ParticleSystem>(true)) fx->Play();
  }
}

void Side::OnTriggerEnter(engine::Collider& other) {
  Contact(other.gameObject());
}

// The kind is compared before the ID, so a door is not lost to a wall with a higher number.
// Between equal kinds, IDs 40 and 25 give the same result from either report: the first switches
// the other off, the second switches itself off.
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
  // Tested for sides and other objects alike; the destroying() check keeps a second breaker from
  // repeating the effect and the event.
  if (other.CompareTag("WallBreaker") && !gameObject().destroying()) Break();
}

void Side::Break() {
  engine::Scene& s = scene();
  if (wallBreakFXPrefab) {
    engine::Transform& c = walls_.center ? walls_.center->transform() : transform();
    engine::GameObject& fx = s.Instantiate(*wallBreakFXPrefab, c.position(), c.rotation());
    // A side whose plain wall was never built still colours its debris, from the stored list.
    const auto& materials = _plainWallRend ? _plainWallRend->materials() : _wallMaterials;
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
