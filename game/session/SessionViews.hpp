// What the session controller tells the store, the interface, the periodic
// rewards and the analytics reporter. Those controllers implement these;
// the session reaches them through its designer references.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "game/level/LevelViews.hpp"
#include "game/session/MemorySystemData.hpp"

namespace game {

class SessionStore : public engine::Component {
 public:
  virtual int NumberOfTabs() const = 0;
  virtual std::vector<int> SlotsPerTab() const = 0;
  virtual void Init(MemorySystemData::Tabs& p_tabs, std::vector<std::int32_t>& p_selected) = 0;
  // The back key (Escape) went to the store's screen this frame (it closes
  // it), not to the session.
  virtual bool TookBackKey() const { return false; }
};

// The interface also keeps the level's hostage counter.
class SessionUi : public NpcCounter {
 public:
  virtual void Init(int p_money, int p_keys, int p_level, int p_npcs) = 0;
  virtual void ShowResults(bool p_won, int p_reward, int p_rating, float p_progress, int p_nextSkin,
                           const std::string& p_nextSkinName) = 0;
  virtual void EndLevelCutout() = 0;
  virtual void SetMoney(int p_amount) = 0;
  // The back key (Escape) went to a panel of the screens this frame (the
  // settings close, the pause panel resumes), not to the session.
  virtual bool TookBackKey() const { return false; }
};

class SessionAds : public engine::Component {
 public:
  virtual void Init(bool p_isNewSave) = 0;
};

class SessionTracker : public engine::Component {
 public:
  virtual void OnStartGame(const MemorySystemData& p_data) = 0;
  virtual void OnWin(const MemorySystemData& p_data) = 0;
  virtual void OnLose(const MemorySystemData& p_data) = 0;
};

}  // namespace game
