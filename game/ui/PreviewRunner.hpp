// PreviewRunner: the runner of a store preview that shows a look on a
// character (a trail circling behind it) wears the skin the player wears
// (WornItems, the skins tab). Each time the preview is shown it puts that
// skin's body under itself if it is not the one there; its template puts
// one on at creation.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine

namespace game {

class PreviewRunner : public engine::Component {
 public:
  // Designer: the running body of each skin, by slot of the skins tab.
  std::vector<const engine::Prefab*> _bodies;

  // Puts on the body of the skin worn now, unless it is the one on.
  void WearWornSkin();
  // The skin slot the body shows (-1 before one is put on).
  int skin() const { return _skin; }
  engine::GameObject* body() const { return _body.get(); }

 protected:
  void OnEnable() override;

 private:
  int _skin = -1;
  engine::Ref<engine::GameObject> _body;
};

}  // namespace game
