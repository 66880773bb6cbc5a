// PrefabVariation: shows one of several alternative looks of an object, a
// fresh random one each time the object is enabled.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
}

namespace game {

class PrefabVariation : public engine::Component {
 public:
  // Designer: the alternative looks, all inactive in the template.
  std::vector<engine::Ref<engine::GameObject>> variations;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
