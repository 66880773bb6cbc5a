// Tutorial: the first-level hint. Once play has begun, the first press of
// the primary pointer fades the panel group on its own object out over
// 1.5 s and then switches the object off.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class Tutorial : public engine::Component {
 public:
  bool _isFading = false;  // the fade-out has begun

 protected:
  void Update() override;
};

}  // namespace game
