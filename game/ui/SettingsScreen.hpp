// SettingsScreen: the player's settings, opened from the main menu and the
// pause panel (UiEvents::OpenSettings) over whatever is shown: vibration
// (the save record's flag, through GameManager::ToggleHapticFeedBack),
// reduced motion, camera shake strength and the master, music and effects
// volumes (PlayerSettings, kept in the settings store), and the privacy
// policy. Each change is stored at once; opening shows the stored values.
// The back key (Escape) closes it.
// Its widgets are handed in by the "UiManager" template.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
class Label;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class SettingsScreen : public engine::Component {
 public:
  // A percentage setting: its slider, the label showing "n%", its store key.
  struct Percent {
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Label> value;
    std::string_view key;
  };

  engine::Ref<engine::GameObject> panel;  // shown while open
  engine::Ref<engine::Toggle> haptics;
  engine::Ref<engine::Toggle> reducedMotion;
  std::array<Percent, 4> percents;  // shake, master, music, effects

  void Open();
  void Close();
  bool isOpen() const;
  // Open, or closed by the back key this frame.
  bool TookBackKey() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Refresh();
  void Connect();

  engine::Subscription opened_;
  std::vector<engine::Subscription> changes_;
  std::int64_t backKeyFrame_ = -1;
};

// PauseMenu: the pause control and its panel (resume, settings, back to the
// main menu). Pausing stops game time through the session; the panel
// closes by itself when play goes on without it. The back key (Escape)
// resumes, unless the settings are open over it.
class PauseMenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> panel;

  void Pause();
  void Resume();
  // Leaves the level for the main menu (the session's reload).
  void BackToMenu();
  // Shown, or closed by the back key this frame.
  bool TookBackKey() const;

 protected:
  void Update() override;

 private:
  std::int64_t backKeyFrame_ = -1;
};

}  // namespace game
