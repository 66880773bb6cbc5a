// GameManager: the session controller. At start-up it loads the save record
// (or makes a fresh one), picks the level's settings and hands them to the
// maze, the level, the store, the interface and the periodic rewards; it
// starts and ends the level, pays the reward, applies the progression,
// saves and reloads the scene for the next level.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/SessionData.hpp"
#include "game/level/LevelRules.hpp"
#include "game/level/LevelViews.hpp"
#include "game/session/MemorySystemData.hpp"

namespace game {

class CameraRig;
class Grid;
class SessionAds;
class SessionStore;
class SessionTracker;
class SessionUi;

// It is the level's LevelEnd: the level hears the end through GameEnd.
class GameManager : public LevelEnd {
 public:
  // Play begins; the level ends.
  engine::Event<> OnGameStart;
  engine::Event<> GameEnd;
  // The session controller of the current scene; reads none once destroyed.
  static inline engine::Ref<GameManager> Singleton;
  // The level ends: won or lost.
  static inline engine::Event<bool> LevelEnded;

  bool isPlaying = false;
  MemorySystemData data;
  // Designer: the scene's controllers.
  engine::Ref<LevelRules> _level;
  engine::Ref<Grid> _grid;
  engine::Ref<SessionUi> _uiManager;
  engine::Ref<CameraRig> _cameraController;
  engine::Ref<SessionAds> _adsManager;
  engine::Ref<SessionTracker> _eventTracker;
  engine::Ref<SessionStore> _store;
  // Designer values.
  LevelList _levelSettings;
  LevelList _levelTemplateSettings;
  float skinUnlockRate = 0;
  float _assistModeTimer = 0;
  float _endCinematicDuration = 0;
  float _chanceOfMoneyOnProps = 0;
  engine::Vec2 _monetFoundOnProps{0, 0};
  std::string _privacyPolicyUrl;

  std::int16_t AssitMode() const { return _assitMode; }

  // Hands the designer's values of `session` to the fields they fill.
  void SetDesignerValues(const SessionData& session);

  void StartGame();
  void TogglePause();
  void OnEndGame(bool p_won);
  void ReloadLevel();
  void ResetSaveData();
  bool BuyItem(int p_price, int p_category, int p_index);
  void GetMoney(int p_amount);
  void ToggleHapticFeedBack();
  void OpenPrivacyPolicy();

  // The settings of the level being played (set by the start-up).
  const LevelSettings* levelSettings() const { return _current.get(); }

  // LevelEnd.
  engine::Event<>& GameEndEvent() override { return GameEnd; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Init();
  void FitRecordToStore();
  void DataManagement(bool won);
  int DrawTemplateLevel() const;
  // Game time runs again at its recorded step if TogglePause stopped it.
  void ResumeTime();

  std::int16_t _assitMode = 0;
  bool _wonLastSession = false;
  float _fixedTimeScale = 0;
  bool _pausedTime = false;  // TogglePause stopped game time
  bool _ended = false;       // OnEndGame ran
  int _unpaidReward = 0;     // the ended level's reward until the results show
  bool _reloading = false;   // ReloadLevel ran: the progression is applied once
  std::shared_ptr<const LevelSettings> _current;
};

}  // namespace game
