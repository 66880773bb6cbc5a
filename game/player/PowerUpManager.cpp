/*
 * Starts a power-up from a touched pickup, counts its time down and undoes its effects at the end
 * or when another component ends it early. `_currentPowerUp` is the shared state: null means none
 * runs, otherwise it points into `_allPowerUps`, so that list must not be reallocated meanwhile.
 * Deactivation reads the same entry to reverse the changes and takes the materials from those
 * saved in Start.
 */
#include "game/player/PowerUpManager.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/data/TemplateRoles.hpp"
#include "game/level/LevelRules.hpp"
#include "game/level/LevelViews.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/ShortEffect.hpp"

namespace game {

// The result is used as an index into `_allPowerUps`, so both lists must keep the same order; an
// unknown name gives -1.
int PowerUpIndex(std::string_view name) {
  const auto& names = PowerUpNames();
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : int(it - names.begin());
}

void PowerUpManager::Start() {
  _movementController = GetComponent<PlayerController>();
  if (const LevelRules* level = LevelRules::current.get()) _cameraController = level->Camera();
  _normalMaterials.clear();
  // A missing renderer still gets an empty entry, so index i means the same renderer in both
  // lists.
  for (const auto& r : _characterRend)
    _normalMaterials.push_back(r ? r->materials() : engine::MaterialList{});
}

void PowerUpManager::Update() {
  if (!_currentPowerUp) return;
  // The test precedes the subtraction, so the power-up ends one Update after its time has run out.
  if (_poweredUpTimer > 0) {
    _poweredUpTimer -= engine::Time::deltaTime();
  } else {
    DeactivatePowerUp();
  }
}

void PowerUpManager::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& pickup = other.gameObject();
  if (!pickup.CompareTag("PowerUp")) return;
  // Raised before the checks, so also for a pickup that stays because another power-up is running.
  PickPowerUp.Invoke();
  const int index = PowerUpIndex(pickup.name());
  if (index < 0 || _currentPowerUp || pickup.destroying()) return;
  ActivatePowerUp(index);
  scene().Destroy(pickup);
}

void PowerUpManager::UpdateFOV(int fov) {
  if (CameraRig* rig = _cameraController.get()) rig->UpdateFOV(fov);
}

// `special` none: the renderers' own materials.
void PowerUpManager::SetMaterials(const engine::MaterialList* special) {
  for (std::size_t i = 0; i < _characterRend.size(); ++i) {
    engine::MeshRenderer* r = _characterRend[i].get();
    if (!r) continue;
    if (!special) {
      if (i < _normalMaterials.size()) r->SetMaterials(_normalMaterials[i]);
      continue;
    }
    std::vector<engine::MaterialRef> list(r->materials().size());
    // Two special materials on four slots give entries 0, 1, 1, 1. The list must not be empty, or
    // size() - 1 would wrap round; ActivatePowerUp checks this.
    for (std::size_t k = 0; k < list.size(); ++k)
      list[k] = (*special)[std::min(k, special->size() - 1)];
    r->SetMaterials(engine::MaterialList(std::move(list)));
  }
}

void PowerUpManager::ActivatePowerUp(int _index) {
  if (_index < 0 || _index >= int(_allPowerUps.size())) return;
  const PowerUp& p = _allPowerUps[std::size_t(_index)];
  // Asking for the running power-up again does not refill its timer.
  if (_currentPowerUp == &p) return;
  _currentPowerUp = &p;
  _poweredUpTimer = p.duration;
  if (p.movementSpeedChange != 1)
    if (PlayerController* movement = _movementController.get())
      movement->ApplyPowerUp(p.animationType, p.movementSpeedChange);
  UpdateFOV(p.cameraFOVChange);
  if (!p.specialMaterials.empty()) SetMaterials(&p.specialMaterials);
  for (const auto& addon : p.characterAddons)
    if (addon) addon->SetActive(true);
  if (p.powerUpFX) {
    engine::GameObject& fx =
        scene().Instantiate(*p.powerUpFX, transform().position(), transform().rotation());
    scene().Destroy(fx, kShortEffectLifetime);
  }
  if (p.temporaryLayer != kPlayerLayer) gameObject().SetLayer(p.temporaryLayer);
  PowerUpStarted.Invoke(_index);
}

void PowerUpManager::DeactivatePowerUp() {
  const PowerUp* p = _currentPowerUp;
  if (!p) return;
  // The same test as at the start, so the speed is divided only if it was multiplied.
  if (p->movementSpeedChange != 1)
    if (PlayerController* movement = _movementController.get())
      movement->RemovePowerUp(p->movementSpeedChange);
  UpdateFOV(0);
  SetMaterials(nullptr);
  for (const auto& addon : p->characterAddons)
    if (addon) addon->SetActive(false);
  _poweredUpTimer = 0;
  // Cleared before the event, so its listeners already find no power-up running; `p` still gives
  // the index.
  _currentPowerUp = nullptr;
  if (gameObject().layer() != kPlayerLayer) gameObject().SetLayer(kPlayerLayer);
  if (engine::ParticleSystem* fx = _powerOutFX.get()) fx->Play();
  PowerUpEnded.Invoke(int(p - _allPowerUps.data()));
}

}  // namespace game
