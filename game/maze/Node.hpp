// Node: a graph point that, on its first frame, collects the other nodes
// whose colliders lie within (its local x scale + 1) of it, and removes its
// object when it finds none.
#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace game {

class Node : public engine::Component {
 public:
  std::vector<engine::Ref<Node>> Neighbors;

 protected:
  void Start() override;
};

}  // namespace game
