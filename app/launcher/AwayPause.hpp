// AwayPause: the game's pause while its window is away (unfocused or
// minimised). A level in play pauses through the session controller's own
// pause, and is resumed on return only if this paused it (a level the
// player had paused stays paused); anything else (the menu, the results,
// the other scenes) stops game time and gets its scale back on return. The
// scene's social SDK hears the app go to the background and come back, and
// the sound stops while away.
#pragma once

#include "engine/core/Ref.hpp"

namespace game {

class GameManager;

class AwayPause {
 public:
  // Once a frame with the window's state.
  void Update(bool away);
  ~AwayPause();

 private:
  void Leave();
  void Return();

  bool away_ = false;
  engine::Ref<GameManager> pausedLevel_;  // the session this paused
  bool pausedTime_ = false;
  float savedTimeScale_ = 1;
};

}  // namespace game
