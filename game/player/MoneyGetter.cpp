/*
 * Pays the player for what it touches, by the tag of the touched object. Both paths show the
 * effect and raise MoneyFound before the session is credited. Loose money is then destroyed, while
 * a prop stays and is remembered in the list that blocks a second payment.
 */
#include "game/player/MoneyGetter.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/ShortEffect.hpp"
#include "game/session/GameManager.hpp"

namespace game {

namespace {

// The whole decimal number a name spells, nothing else around it.
std::optional<int> ValueOfName(const std::string& name) {
  int value = 0;
  const char* end = name.data() + name.size();
  const auto [ptr, ec] = std::from_chars(name.data(), end, value);
  // Parsing stops at the first character that does not fit, so "50a" leaves `ptr` short of the end
  // and is refused, while "-5" passes as -5.
  if (ec != std::errc() || ptr != end || name.empty()) return std::nullopt;
  return value;
}

}  // namespace

void MoneyGetter::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& o = other.gameObject();
  if (o.destroying()) return;
  if (o.CompareTag("Money")) TakeMoney(o);
  if (o.CompareTag("Prop")) SearchProp(o);
}

void MoneyGetter::TakeMoney(engine::GameObject& money) {
  const std::optional<int> value = ValueOfName(money.name());
  if (!value) {
    engine::Log::Error("Money object '{}' is not named by its value (a whole number)",
                       money.name());
    return;
  }
  SpawnShortEffect(scene(), _moneyFX, money.transform().position());
  MoneyFound.Invoke(money.transform().position());
  if (GameManager* session = GameManager::Singleton.get()) session->GetMoney(*value);
  scene().Destroy(money);
}

bool MoneyGetter::Touched(const engine::GameObject& prop) const {
  for (const auto& p : _touchedProps)
    if (p.get() == &prop) return true;
  return false;
}

void MoneyGetter::SearchProp(engine::GameObject& prop) {
  if (Touched(prop)) return;
  GameManager* session = GameManager::Singleton.get();
  // A failed roll is not remembered, so the prop rolls again at each new entry until it pays.
  if (!session || engine::Random::Value() > session->_chanceOfMoneyOnProps) return;
  SpawnShortEffect(scene(), _moneyFX, prop.transform().position());
  MoneyFound.Invoke(prop.transform().position());
  const engine::Vec2 range = session->_monetFoundOnProps;
  // Truncation drops the fraction: a roll of 7.9 pays 7.
  session->GetMoney(int(std::trunc(engine::Random::Range(range.x, range.y))));
  _touchedProps.emplace_back(prop);
}

}  // namespace game
