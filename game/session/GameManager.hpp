// GameManager: the session controller of a level. Its notifications are
// connected by the scene and by the objects that follow the level's course.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace game {

class GameManager : public engine::Component {
 public:
  // The session controller of the current scene; reads none once destroyed.
  static inline engine::Ref<GameManager> Singleton;

  // Play begins; the level ends.
  engine::Event<> OnGameStart;
  engine::Event<> GameEnd;

 protected:
  void Awake() override;
};

}  // namespace game
