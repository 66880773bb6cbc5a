/*
 * Drives the level's screens: Init fills the counters and resets the panels, StartGame swaps the
 * menu for the counters, and ShowResults queues the results as a timeline of Invoke callbacks.
 * Counting labels go through GradualValueIncrease, which keeps its tweens in _counts so that a new
 * count on a label first completes the old one. A won reward waits in _pendingReward until the
 * timeline or EndLevelCutout takes it through PayReward. Widgets may be absent, so steps check
 * theirs before use.
 */
#include "game/ui/UiManager.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/PlayerSettings.hpp"
#include "game/ui/SettingsScreen.hpp"
#include "game/ui/UiEvents.hpp"

namespace game {

namespace {

constexpr float kCountDuration = 1.0f;   // seconds of a counting label
constexpr float kShowDelay = 0.1f;       // a shown group comes back on after this
constexpr float kBarDuration = 1.5f;     // the skin progress bar's fill
constexpr float kHintDuration = 1.0f;    // each hint after the last hostage
constexpr float kPulse = 0.18f;          // a counting label's pulse, share of its size
constexpr float kPulseDuration = 0.25f;  // seconds

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->SetActive(active);
}

void Show(const engine::Ref<engine::Image>& image, const UiPicture& p) {
  if (!image) return;
  image->picture = p.picture;
  image->color = p.color;
}

// The whole number at the start of the label's text (0 when there is none).
int ShownNumber(const engine::Label& label) {
  int value = 0;
  const std::string& t = label.text;
  // Parsing stops at the first character that is not part of the number: "35%" gives 35 and "3/8"
  // gives 3. Text such as "Lv. 4", or a number too large for int, leaves the 0.
  std::from_chars(t.data(), t.data() + t.size(), value);
  return value;
}

// The label's "Trigger": a short punch of its scale, unless one is playing
// or motion is reduced.
void Pulse(engine::Label& label) {
  if (PlayerSettings::ReducedMotion()) return;
  engine::GameObject& o = label.gameObject();
  // A count calls this at each of its steps, so without this check punches would stack on the same
  // transform.
  if (engine::Tweens::IsTweening(label.scene(), &o)) return;
  engine::Tweens::DoPunchScale(o.transform(), engine::Vec3(kPulse), kPulseDuration, 4, 0.5f);
}

}  // namespace

void UiManager::Awake() {
  if (!uiManagerSingleton) uiManagerSingleton = this;
  if (!NpcCounter::counterSingleton) NpcCounter::counterSingleton = this;
}

void UiManager::Init(int p_moneyAmount, int p_keysAmount, int p_levelDisplay,
                     int p_totalNPCAmount) {
  (void)p_keysAmount;  // keys are not shown
  if (_moneyAmount) _moneyAmount->text = std::to_string(p_moneyAmount);
  if (_npcAmount) _npcAmount->text = "0/" + std::to_string(p_totalNPCAmount);
  if (_levelDisplay) _levelDisplay->text = "Lv. " + std::to_string(p_levelDisplay);
  // The three objects all stay active; alpha alone decides that just the main menu is seen.
  for (auto [group, alpha] : {std::pair{_mainMenu, 1.0f}, {_inGame, 0.0f}, {_results, 0.0f}}) {
    if (!group) continue;
    group->alpha = alpha;
    group->gameObject().SetActive(true);
  }
  for (const auto* panel : {&_levelFailPanel, &_levelCompletePanel, &_ratingsPanel, &_costumePanel,
                            &_costumeProgressPanel, &_costumeUnlockedPanel})
    SetActive(*panel, false);
  if (p_levelDisplay >= 2 && _tutorial) _tutorial->gameObject().SetActive(false);
}

void UiManager::ShowCanvasGroúp(engine::PanelGroup& p_canvasGroup) {
  // Switched off first, so the restored alpha does not show until the Invoke below. The callback
  // holds a Ref because the group may be destroyed during the delay.
  p_canvasGroup.gameObject().SetActive(false);
  p_canvasGroup.alpha = 1;
  p_canvasGroup.blocksTouches = true;
  p_canvasGroup.interactable = true;
  engine::Ref<engine::PanelGroup> group = p_canvasGroup;
  Invoke(kShowDelay, [group] {
    if (group) group->gameObject().SetActive(true);
  });
}

// Reverses the three values that showing sets; the object itself stays active.
void UiManager::HideCanvasGroúp(engine::PanelGroup& p_canvasGroup) {
  p_canvasGroup.alpha = 0;
  p_canvasGroup.blocksTouches = false;
  p_canvasGroup.interactable = false;
}

void UiManager::StartGame() {
  if (_inGame) ShowCanvasGroúp(*_inGame);
  if (_mainMenu) HideCanvasGroúp(*_mainMenu);
}

void UiManager::GradualValueIncrease(int p_finalValue, engine::Label& _fieldToIncrease,
                                     bool isPercentage) {
  // Ends the old count before the label is read, so `start` is that count's end value: a label at
  // 30 on its way from 10 to 50 starts the next count at 50.
  FinishCount(_fieldToIncrease);
  const int start = ShownNumber(_fieldToIncrease);
  engine::Ref<engine::Label> label = _fieldToIncrease;
  const std::string suffix = isPercentage ? "%" : "";
  engine::Tween& tween = engine::Tweens::To<int>(
      scene(), [start] { return start; },
      [label, suffix, isPercentage, shown = start](int value) mutable {
        if (!label) return;
        label->text = std::to_string(value) + suffix;
        Pulse(*label);
        // Each new amount of money is a counting step (a coin's tick).
        if (value != shown && !isPercentage) UiEvents::CoinCounted.Invoke();
        // Several steps can land on the same whole number; remembering the last one raises a
        // single tick per new amount.
        shown = value;
      },
      p_finalValue, kCountDuration);
  tween.SetTarget(this);
  _counts.push_back({label, tween});
}

// Rebuilds _counts without the label's own count, which is completed, and keeps those of other
// labels. The list is swapped out first because completing a count can raise CoinCounted, and a
// listener that starts another count must not grow the list being walked.
void UiManager::FinishCount(const engine::Label& label) {
  std::vector<Count> running;
  running.swap(_counts);
  for (Count& c : running) {
    // Nothing removes a count as it ends, so finished ones stay listed until this drops them.
    if (!c.label || !c.tween || !c.tween->active()) continue;
    if (c.label.get() == &label)
      c.tween->Complete();
    else
      _counts.push_back(std::move(c));
  }
}

// Takes the amount to add, not the new total. The label's text is the running total: at "100",
// adding 20 and at once 30 ends the first count at 120, then counts to 150.
void UiManager::SetMoney(int p_moneyAmount) {
  if (!_moneyAmount) return;
  // A count still running ends first, so that amounts added quickly add up.
  FinishCount(*_moneyAmount);
  GradualValueIncrease(ShownNumber(*_moneyAmount) + p_moneyAmount, *_moneyAmount, false);
}

void UiManager::SetNPCAmount(int p_rescuedNpcAmount, int p_totalNpcAmount) {
  if (_npcAmount) {
    _npcAmount->text = std::to_string(p_rescuedNpcAmount) + "/" + std::to_string(p_totalNpcAmount);
    Pulse(*_npcAmount);
  }
  if (p_rescuedNpcAmount != p_totalNpcAmount) return;
  SetActive(_hostagesRescuedPanel, true);
  Invoke(kHintDuration, [this] {
    SetActive(_hostagesRescuedPanel, false);
    SetActive(_getToTgeExitPanel, true);
  });
  // Timed from the same moment as the Invoke above, so the second hint shows from 1 s to 2 s.
  Invoke(2 * kHintDuration, [this] { SetActive(_getToTgeExitPanel, false); });
}

void UiManager::SetKeys(int p_amount) {
  if (_keysAmount) _keysAmount->text = std::to_string(p_amount);
}

void UiManager::EndLevelCutout() {
  // Moving on before the results paid the reward pays it now.
  PayReward();
  SetActive(_levelResultsCutoutClose, true);
}

bool UiManager::TookBackKey() const {
  const auto* settings = GetComponent<SettingsScreen>();
  const auto* pause = GetComponent<PauseMenu>();
  return (settings && settings->TookBackKey()) || (pause && pause->TookBackKey());
}

void UiManager::PayReward() {
  // Clears the amount as it reads it, so whichever caller comes second pays nothing: after
  // EndLevelCutout pays 50 at 2 s, the 4 s callback finds 0.
  const int reward = std::exchange(_pendingReward, 0);
  if (reward == 0) return;
  if (GameManager* gm = GameManager::Singleton.get()) gm->GetMoney(reward);
}

// The delays all run from this call, not from one another, so moving one step leaves the others in
// place.
void UiManager::ShowResults(bool p_won, int p_levelReward, int p_rating, float p_costumeProgress,
                            int p_costumeIndex, const std::string& p_costumeName) {
  SetActive(_levelCompletePanel, p_won);
  SetActive(_levelFailPanel, !p_won);
  if (p_won) {
    SetupRatingPanel(p_rating);
    Invoke(1.0f, [this] { SetActive(_ratingsPanel, true); });
    Invoke(3.0f, [this, p_levelReward] {
      if (_levelRewardAmount) GradualValueIncrease(p_levelReward, *_levelRewardAmount, false);
    });
    _pendingReward = p_levelReward;
    Invoke(4.0f, [this] { PayReward(); });
    // The name is captured by copy, since the caller's string may be gone 5 s later.
    Invoke(5.0f, [this, p_costumeProgress, p_costumeIndex, p_costumeName] {
      SetActive(_ratingsPanel, false);
      ShowCostume(p_costumeProgress, p_costumeIndex, p_costumeName);
      SetActive(_costumePanel, true);
    });
  }
  Invoke(1.0f, [this] {
    if (_inGame) HideCanvasGroúp(*_inGame);
    if (_results) ShowCanvasGroúp(*_results);
  });
}

void UiManager::ShowCostume(float p_progress, int p_index, const std::string& p_name) {
  // Declared outside the lambda because `pick` returns a reference to it, which must last through
  // the SetupCostumePanel call.
  const UiPicture none;
  auto pick = [&](const std::vector<UiPicture>& pictures) -> const UiPicture& {
    if (p_index >= 0 && std::size_t(p_index) < pictures.size())
      return pictures[std::size_t(p_index)];
    engine::Log::Error("The results screen has no skin picture for skin {}", p_index);
    return none;
  };
  SetupCostumePanel(p_progress, pick(_costumeIcons), pick(_hiddenCostumeIcons), p_name);
}

void UiManager::SetupRatingPanel(int p_rating) {
  if (_ratingStarsHolder)
    for (engine::Transform* star : _ratingStarsHolder->transform().children())
      scene().Destroy(star->gameObject());
  const int rating = std::clamp(p_rating, 0, 3);
  if (_ratingTitle) {
    if (std::size_t(rating) < _ratingText.size()) _ratingTitle->text = _ratingText[rating];
    _ratingTitle->gameObject().SetActive(false);
  }
  // A rating of 2 adds stars at 1.5 s and 1.75 s; the title waits until 2.25 s whatever the
  // rating.
  for (int i = 0; i < rating; ++i) Invoke(1.5f + 0.25f * float(i), [this] { AddStar(); });
  Invoke(2.25f, [this] {
    if (_ratingTitle) _ratingTitle->gameObject().SetActive(true);
  });
}

void UiManager::AddStar() {
  if (!_ratingStarsHolder || !_ratingStarPrefab) return;
  scene().Instantiate(*_ratingStarPrefab, &_ratingStarsHolder->transform());
  UiEvents::StarShown.Invoke();
}

void UiManager::SetupCostumePanel(float p_costumeProgress, const UiPicture& p_costumeSprite,
                                  const UiPicture& p_hiddenCostumeSprite,
                                  const std::string& p_costumeName) {
  Show(_costumeUnlockedIcon, p_costumeSprite);
  Show(_costumeOutline, p_hiddenCostumeSprite);
  if (_costumeName) _costumeName->text = p_costumeName;
  if (_costumeProgress)
    GradualValueIncrease(int(std::trunc(p_costumeProgress)), *_costumeProgress, true);
  if (engine::Image* bar = _costumeProgressBar.get()) {
    bar->SetFillAmount(0);
    // Progress is a percentage and the fill a share: 45 fills the bar to 0.45.
    engine::DoFillAmount(*bar, p_costumeProgress / 100.0f, kBarDuration);
  }
  // Only exactly 100 counts as unlocked; 99.9 shows as "99%" on the progress panel.
  if (p_costumeProgress == 100.0f)
    SetActive(_costumeUnlockedPanel, true);
  else
    SetActive(_costumeProgressPanel, true);
}

}  // namespace game
