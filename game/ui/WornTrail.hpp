// WornTrail: puts the trail the player wears (the store's trails tab, by
// WornItems, as the level starts) on the level's player once it is placed: a
// copy of that slot's template under the player. Sleeps once the trail is
// on (or when the slot wears none).
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

class WornTrail : public engine::Component {
 public:
  // Designer.
  int _tab = 1;                                  // the store tab of trails
  std::vector<const engine::Prefab*> _trails;    // per slot; none: no trail
  engine::Vec3 _offset{0, 0.35f, 0};             // from the player's feet, units

  // The trail put on the player, or none.
  engine::GameObject* trail() const { return _trail.get(); }

 protected:
  void Update() override;

 private:
  static constexpr int kUnread = -2;
  int _slot = kUnread;  // the slot worn, read once the session has started
  engine::Ref<engine::GameObject> _trail;
};

}  // namespace game
