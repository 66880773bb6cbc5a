// EventTracker: reports a level's start, win and loss to the analytics
// service (a progression event named after the record's level index) and to
// the social network (an app event with the level as value and parameter).
#pragma once

#include "game/session/SessionViews.hpp"

namespace game {

class EventTracker : public SessionTracker {
 public:
  void OnStartGame(const MemorySystemData& p_data) override;
  void OnWin(const MemorySystemData& p_data) override;
  void OnLose(const MemorySystemData& p_data) override;

 protected:
  void Start() override;
};

}  // namespace game
