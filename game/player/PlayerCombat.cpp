/*
 * Sends damage, healing and hazards through ManageHealth, which keeps the health within its limits
 * and starts the death. Death stops the movement, ends any power-up and only then reports the lost
 * level and raises PlayerDeath. The `isDead` flag makes that sequence run once until Revive clears
 * it.
 */
#include "game/player/PlayerCombat.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/player/ShortEffect.hpp"
#include "game/session/GameManager.hpp"

namespace game {

namespace {

void EndLevel(bool won) {
  if (GameManager* session = GameManager::Singleton.get()) session->OnEndGame(won);
}

}  // namespace

void PlayerCombat::Awake() {
  _animator = GetComponent<engine::Animator>();
  _powerUpManager = GetComponent<PowerUpManager>();
  _movementController = GetComponent<PlayerController>();
  _currentHealth = _maxHealth;
}

void PlayerCombat::Damage(std::int32_t amount, CombatInterface* /*source*/) {
  ManageHealth(-float(amount));
}

void PlayerCombat::Heal(std::int32_t amount) {
  ManageHealth(float(amount));
}

void PlayerCombat::ManageHealth(float amount) {
  _currentHealth += amount;
  // The sign of the amount picks the limit. With a maximum of 100, 30 less 999 is -969 and becomes
  // 0; 90 plus 20 is 110 and becomes 100.
  if (amount < 0 && _currentHealth <= 0) {
    _currentHealth = 0;
    Death();
  } else if (amount >= 0 && _currentHealth >= _maxHealth) {
    _currentHealth = _maxHealth;
  }
}

void PlayerCombat::EndPowerUp() {
  if (PowerUpManager* powerUps = _powerUpManager.get(); powerUps && powerUps->_currentPowerUp)
    powerUps->DeactivatePowerUp();
}

void PlayerCombat::Death() {
  // Losses can still arrive at 0 health; without this the level would be lost and PlayerDeath
  // raised again.
  if (isDead) return;
  isDead = true;
  if (PlayerController* movement = _movementController.get()) movement->SetCanMove(false);
  if (engine::Animator* anim = _animator.get()) anim->SetBool("IsDead", true);
  EndPowerUp();
  EndLevel(false);
  PlayerDeath.Invoke();
}

void PlayerCombat::Revive() {
  isDead = false;
  if (PlayerController* movement = _movementController.get()) movement->SetCanMove(true);
  if (engine::Animator* anim = _animator.get()) anim->SetBool("IsDead", false);
}

void PlayerCombat::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& o = other.gameObject();
  if (o.CompareTag("Damage")) {
    engine::Log::Info("hit");
    ManageHealth(-kHazardDamage);
  }
  // The `isDead` test keeps the splash and its event from repeating for a dead player; Death
  // ignores repeats by itself.
  if (o.CompareTag("Water") && !isDead) {
    SpawnShortEffect(scene(), _waterFX, transform().position());
    PlayerSplash.Invoke(transform().position());
    ManageHealth(-kHazardDamage);
  }
  if (o.CompareTag("Finish")) {
    EndPowerUp();
    EndLevel(true);
  }
}

}  // namespace game
