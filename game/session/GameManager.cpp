#include "game/session/GameManager.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Browser.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/Input.hpp"
#include "game/level/LevelViews.hpp"
#include "game/maze/Grid.hpp"
#include "game/session/MemorySystem.hpp"
#include "game/session/SessionViews.hpp"
#include "game/session/WornItems.hpp"

namespace game {

namespace {

constexpr float kReloadDelay = 1.1f;  // seconds: the closing transition

int Reward(int rating) {
  return rating * 25 + 25;
}

}  // namespace

void GameManager::Awake() {
  if (Singleton) {
    scene().Destroy(gameObject());
    return;
  }
  Singleton = this;
  levelEndSingleton = this;
}

void GameManager::SetDesignerValues(const SessionData& session) {
  _levelSettings = session.levelSettings;
  _levelTemplateSettings = session.levelTemplateSettings;
  skinUnlockRate = session.skinUnlockRate;
  _assistModeTimer = session.assistModeTimer;
  _endCinematicDuration = session.endCinematicDuration;
  _chanceOfMoneyOnProps = session.chanceOfMoneyOnProps;
  _monetFoundOnProps = session.monetFoundOnProps;
  _privacyPolicyUrl = session.privacyPolicyUrl;
}

void GameManager::Start() {
  if (Singleton.get() != this) return;
  if (std::optional<MemorySystemData> saved = MemorySystem::LoadFile()) {
    data = std::move(*saved);
  } else {
    SessionStore* store = _store.get();
    const std::vector<int> slots = store ? store->SlotsPerTab() : std::vector<int>{};
    data = MemorySystemData(store ? store->NumberOfTabs() : 0, slots);
  }
  Init();
  _fixedTimeScale = engine::Time::fixedDeltaTime();
}

int GameManager::DrawTemplateLevel() const {
  return engine::Random::Range(0, int(_levelTemplateSettings.size()));
}

void GameManager::Init() {
  const bool templates = data.levelDisplay > int(_levelSettings.size());
  const LevelList& list = templates ? _levelTemplateSettings : _levelSettings;
  if (list.empty()) {
    engine::Log::Error("There is no level to play: the {} level list is empty",
                       templates ? "template" : "ordered");
    return;
  }
  // A saved index past the list (lists shortened by an update, a hand-edited
  // file) plays the ordered level of the number shown, or a fresh template;
  // the record keeps its counters.
  int index = data.level;
  if (index < 0 || index >= int(list.size())) {
    index = templates ? DrawTemplateLevel()
                      : std::clamp(data.levelDisplay - 1, 0, int(list.size()) - 1);
    engine::Log::Warn("Saved level {} is not in the {} level list; playing level {} of it",
                      data.level, templates ? "template" : "ordered", index);
  }
  _current = list[std::size_t(index)];
  const LevelSettings& settings = *_current;
  LevelRules* level = _level.get();
  if (level && !level->AdvancesProgression())
    engine::Log::Info("Level {} kept: the scene plays its own level", data.levelDisplay);
  else
    engine::Log::Info("Level {}: settings \"{}\" ({} level {} of {}), {} hostages",
                      data.levelDisplay, settings.name, templates ? "template" : "ordered",
                      index + 1, list.size(), settings.npcAmount);
  FitRecordToStore();
  if (Grid* grid = _grid.get()) grid->Init(settings.gridSize);
  if (level) level->Init(settings, WornItems::Slot(data, WornItems::kSkinTab));
  if (SessionStore* store = _store.get(); store && data.tabs && data.seletectedIndex)
    store->Init(*data.tabs, *data.seletectedIndex);
  if (SessionUi* ui = _uiManager.get())
    ui->Init(data.money, data.keys, data.levelDisplay,
             level ? level->HostageCount() : settings.npcAmount);
  if (SessionAds* ads = _adsManager.get()) ads->Init(data.isNewSave);
}

void GameManager::FitRecordToStore() {
  // A save from an older store (fewer skins, fewer tabs) grows to this one's
  // shape, so that every slot shown can be owned, bought and selected. The
  // skins earned by progress are owned in the store, before the fit too
  // (which moves a selection that fell outside its tab onto an owned slot).
  WornItems::OwnProgressSkins(data);
  SessionStore* store = _store.get();
  if (store && data.FitToStore(store->SlotsPerTab()))
    engine::Log::Info("The save record's store arrays were fitted to the store");
  WornItems::OwnProgressSkins(data);  // a skin tab that grew
}

void GameManager::Update() {
  const SessionStore* store = _store.get();
  const SessionUi* ui = _uiManager.get();
  if (engine::Input::GetKeyDown(engine::Key::Escape) && !(store && store->TookBackKey()) &&
      !(ui && ui->TookBackKey()))
    ReloadLevel();
  if (engine::Input::GetKeyDown(engine::Key::Tab)) ResetSaveData();
  if (isPlaying && _assitMode != 1) {
    _assistModeTimer -= engine::Time::deltaTime();
    if (_assistModeTimer <= 0) _assitMode = 1;
  }
}

void GameManager::StartGame() {
  isPlaying = true;
  _assitMode = 0;
  engine::Log::Info("Level {} starts", data.levelDisplay);
  if (SessionTracker* tracker = _eventTracker.get()) tracker->OnStartGame(data);
  if (LevelRules* level = _level.get())
    if (CameraRig* rig = level->Camera()) rig->StartGame();
  OnGameStart.Invoke();
}

void GameManager::TogglePause() {
  if (_ended || _reloading) return;  // an ended level stays ended
  const bool pausing = isPlaying;
  isPlaying = !isPlaying;
  const float scale = pausing ? 0.0f : 1.0f;
  engine::Time::SetTimeScale(scale);
  engine::Time::SetFixedDeltaTime(_fixedTimeScale * scale);
  _pausedTime = pausing;
}

void GameManager::ResumeTime() {
  if (!_pausedTime) return;
  engine::Time::SetTimeScale(1);
  engine::Time::SetFixedDeltaTime(_fixedTimeScale);
  _pausedTime = false;
}

void GameManager::OnEndGame(bool p_won) {
  if (!isPlaying) return;
  isPlaying = false;
  _ended = true;
  if (CameraRig* rig = _cameraController.get()) rig->SetResultsCamera();
  LevelRules* level = _level.get();
  data.isNewSession = false;
  if (data.isNewSave) data.isNewSave = false;
  const int rating = level ? level->CalculateLevelRating() : 3;
  const int reward = Reward(rating);
  data.nextCostumeProgression =
      std::min(data.nextCostumeProgression + skinUnlockRate * 100, 100.0f);
  engine::Log::Info("Level {} {}: rating {}, reward {}", data.levelDisplay, p_won ? "won" : "lost",
                    rating, reward);
  _unpaidReward = p_won ? reward : 0;  // a lost level pays nothing
  LevelEnded.Invoke(p_won);
  Invoke(_endCinematicDuration, [this, p_won, reward, rating] {
    SessionUi* ui = _uiManager.get();
    if (!ui || _reloading) return;
    _unpaidReward = 0;  // the results sequence pays it
    // After the last skin there is no next one: the last shows as unlocked.
    const LevelRules* lc = _level.get();
    const int skins = lc ? lc->NumberOfSkins() : 0;
    const int next = std::min(data.costumeIndex + 1, std::max(skins - 1, 0));
    const bool last = next != data.costumeIndex + 1;
    ui->ShowResults(p_won, reward, rating, last ? 100.0f : data.nextCostumeProgression, next,
                    lc ? lc->CostumeName(next) : std::string());
  });
  _wonLastSession = p_won;
  GameEnd.Invoke();
}

void GameManager::ReloadLevel() {
  // The closing transition runs on game time; the progression counts once.
  if (_reloading) return;
  _reloading = true;
  ResumeTime();
  // Left before the results came up: the reward is paid all the same.
  if (_unpaidReward > 0) {
    data.money += _unpaidReward;
    engine::Log::Info("Money {:+} ({} in all)", _unpaidReward, data.money);
    _unpaidReward = 0;
  }
  DataManagement(_wonLastSession);
  if (SessionUi* ui = _uiManager.get()) ui->EndLevelCutout();
  Invoke(kReloadDelay, [this] {
    if (engine::SceneManager* manager = scene().manager()) manager->Reload();
  });
}

void GameManager::DataManagement(bool won) {
  SessionTracker* tracker = _eventTracker.get();
  // A level outside the numbered road (a hand-made arena) keeps the road where it is.
  const bool advances = !_level || _level->AdvancesProgression();
  if (won && advances) {
    ++data.levelDisplay;
    if (data.levelDisplay > int(_levelSettings.size()))
      data.level = DrawTemplateLevel();
    else
      ++data.level;
  }
  if (won) {
    if (data.nextCostumeProgression >= 100) {
      data.nextCostumeProgression = 0;
      const int skins = _level ? _level->NumberOfSkins() : 0;
      if (data.costumeIndex + 1 < skins) {
        ++data.costumeIndex;
        // A skin new to the player is worn at once (one bought before
        // leaves the equipped skin on), and owned in the store.
        if (WornItems::OwnProgressSkins(data)) WornItems::Unequip(WornItems::kSkinTab);
      }
    }
    if (tracker) tracker->OnWin(data);
  } else if (tracker) {
    tracker->OnLose(data);
  }
  MemorySystem::SaveFile(data);
}

void GameManager::ResetSaveData() {
  ResumeTime();
  MemorySystem::DeleteFile();
  if (const SessionStore* store = _store.get())
    for (int tab = 0; tab < store->NumberOfTabs(); ++tab) WornItems::Unequip(tab);
  if (engine::SceneManager* manager = scene().manager()) manager->Reload();
}

bool GameManager::BuyItem(int p_price, int p_category, int p_index) {
  if (data.money < p_price) return false;
  if (data.tabs && p_category >= 0 && std::size_t(p_category) < data.tabs->size()) {
    auto& tab = (*data.tabs)[std::size_t(p_category)];
    if (tab && p_index >= 0 && std::size_t(p_index) < tab->size()) {
      (*tab)[std::size_t(p_index)] = true;
      if (data.seletectedIndex && std::size_t(p_category) < data.seletectedIndex->size())
        (*data.seletectedIndex)[std::size_t(p_category)] = p_index;
    }
  }
  GetMoney(-p_price);
  MemorySystem::SaveFile(data);
  return true;
}

void GameManager::GetMoney(int p_amount) {
  data.money += p_amount;
  engine::Log::Info("Money {:+} ({} in all)", p_amount, data.money);
  MemorySystem::SaveFile(data);
  if (SessionUi* ui = _uiManager.get()) ui->SetMoney(p_amount);
}

void GameManager::ToggleHapticFeedBack() {
  data.isHapticsOn = !data.isHapticsOn;
  if (data.isHapticsOn) engine::Haptics::Vibrate();
  MemorySystem::SaveFile(data);
}

void GameManager::OpenPrivacyPolicy() {
  engine::Browser::Open(_privacyPolicyUrl);
}

}  // namespace game
