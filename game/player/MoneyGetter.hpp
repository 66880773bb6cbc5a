// MoneyGetter: the player's money pickups. A loose money object (tag
// "Money", named after its value) pays its value and goes; a room prop (tag
// "Prop") pays a random amount by chance, at most once.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
struct Prefab;
}

namespace game {

class MoneyGetter : public engine::Component {
 public:
  // Money is found, where it lay.
  static inline engine::Event<engine::Vec3> MoneyFound;

  const engine::Prefab* _moneyFX = nullptr;  // designer: shown where money is found

  // Props that have paid.
  const std::vector<engine::Ref<engine::GameObject>>& touchedProps() const { return _touchedProps; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void TakeMoney(engine::GameObject& money);
  void SearchProp(engine::GameObject& prop);
  bool Touched(const engine::GameObject& prop) const;

  std::vector<engine::Ref<engine::GameObject>> _touchedProps;
};

}  // namespace game
