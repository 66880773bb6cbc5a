// UiManager: the game's screens. The main menu while a level is loaded, the
// in-game counters (money, level, rescued hostages), the hints once every
// hostage is free, the results (won or lost, stars, reward, progress towards
// the next skin) and the closing transition before the next level. Screens
// are panel groups; their smaller parts are objects switched on and off.
// The widgets and the designer values are handed in by its template
// ("UiManager").
//
// Results sequence (seconds of game time after ShowResults): won: the
// rating panel at 1, stars at 1.5 / 1.75 / 2.0, the title at 2.25, the
// reward counts at 3, is paid at 4, the skin panel replaces the rating at
// 5; won or lost: the in-game counters hide and the results show at 1.
// Moving on (EndLevelCutout) before 4 s pays the reward at once. Each star
// raises UiEvents::StarShown, each new amount a money count shows
// UiEvents::CoinCounted; with reduced motion the counts do not pulse.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/tween/Tween.hpp"
#include "game/data/UiData.hpp"
#include "game/session/SessionViews.hpp"

namespace engine {
class GameObject;
class Image;
class Label;
class OnScreenJoystick;
class PanelGroup;
struct Prefab;
}  // namespace engine

namespace game {

class UiManager : public SessionUi {
 public:
  // The interface of the current scene; reads none once destroyed.
  static inline engine::Ref<UiManager> uiManagerSingleton;

  engine::Ref<engine::OnScreenJoystick> currentJoystick;
  // Designer: the screens and their parts.
  engine::Ref<engine::PanelGroup> _mainMenu;
  engine::Ref<engine::PanelGroup> _inGame;
  engine::Ref<engine::PanelGroup> _results;
  engine::Ref<engine::PanelGroup> _tutorial;
  engine::Ref<engine::GameObject> _ratingStarsHolder;
  const engine::Prefab* _ratingStarPrefab = nullptr;
  engine::Ref<engine::Image> _costumeOutline;
  engine::Ref<engine::Image> _costumeUnlockedIcon;
  engine::Ref<engine::Image> _costumeProgressBar;
  std::vector<UiPicture> _costumeIcons;        // by skin index
  std::vector<UiPicture> _hiddenCostumeIcons;  // by skin index
  engine::Ref<engine::Label> _levelDisplay;
  engine::Ref<engine::Label> _moneyAmount;
  engine::Ref<engine::Label> _npcAmount;
  engine::Ref<engine::Label> _keysAmount;
  engine::Ref<engine::Label> _levelRewardAmount;
  engine::Ref<engine::Label> _ratingTitle;
  std::vector<std::string> _ratingText;  // by rating 0 to 3
  engine::Ref<engine::Label> _costumeName;
  engine::Ref<engine::Label> _costumeProgress;
  engine::Ref<engine::GameObject> _levelFailPanel;
  engine::Ref<engine::GameObject> _levelCompletePanel;
  engine::Ref<engine::GameObject> _ratingsPanel;
  engine::Ref<engine::GameObject> _costumePanel;
  engine::Ref<engine::GameObject> _costumeProgressPanel;
  engine::Ref<engine::GameObject> _costumeUnlockedPanel;
  engine::Ref<engine::GameObject> _levelResultsCutoutClose;
  engine::Ref<engine::GameObject> _hostagesRescuedPanel;
  engine::Ref<engine::GameObject> _getToTgeExitPanel;

  void Init(int p_moneyAmount, int p_keysAmount, int p_levelDisplay, int p_totalNPCAmount) override;
  void StartGame();
  void SetMoney(int p_moneyAmount) override;
  void SetNPCAmount(int p_rescuedNpcAmount, int p_totalNpcAmount) override;
  void SetKeys(int p_amount);
  void ShowResults(bool p_won, int p_levelReward, int p_rating, float p_costumeProgress,
                   int p_costumeIndex, const std::string& p_costumeName) override;
  void EndLevelCutout() override;
  // The settings or the pause panel (components beside this one) are up,
  // or one of them closed at the back key this frame.
  bool TookBackKey() const override;
  // Counts the label from the whole number it shows to `p_finalValue` in 1 s,
  // pulsing it; a count still running on it jumps to its end first.
  void GradualValueIncrease(int p_finalValue, engine::Label& _fieldToIncrease, bool isPercentage);
  void ShowCanvasGroúp(engine::PanelGroup& p_canvasGroup);
  void HideCanvasGroúp(engine::PanelGroup& p_canvasGroup);

 protected:
  void Awake() override;

 private:
  void SetupRatingPanel(int p_rating);
  void SetupCostumePanel(float p_costumeProgress, const UiPicture& p_costumeSprite,
                         const UiPicture& p_hiddenCostumeSprite, const std::string& p_costumeName);
  void AddStar();
  // The skin panel for skin `p_index`'s pictures (none, with an error line,
  // when ui.json has no entry for it).
  void ShowCostume(float p_progress, int p_index, const std::string& p_name);
  // Pays the won level's reward unless it was paid.
  void PayReward();
  // Ends the label's running count at its end value.
  void FinishCount(const engine::Label& label);

  struct Count {
    engine::Ref<engine::Label> label;
    engine::Ref<engine::Tween> tween;
  };
  std::vector<Count> _counts;  // running counts, by label
  int _pendingReward = 0;      // a won level's reward until it is paid
};

}  // namespace game
