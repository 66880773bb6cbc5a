// Bot: an input source that plays levels the way a player does, through the
// controls a player has. It waits for the main menu and presses its "Play"
// button with the pointer, steers with the gamepad's stick while the level
// is in play, and presses the results' "Continue" once they show. What it
// steers towards is its subclass's choice (CarefulBot, RandomBot). A level
// it cannot end within `giveUpAfter` seconds of play it leaves with the
// Escape key, which the game counts as a lost level.
//
// Bots play levels only: they buy nothing, claim no reward and never reset.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/platform/Input.hpp"
#include "game/bot/LevelSight.hpp"

namespace engine {
class SceneManager;
class Scene;
}  // namespace engine

namespace game {

class Bot : public engine::InputSource {
 public:
  explicit Bot(engine::SceneManager& scenes) : scenes_(scenes) {}

  float giveUpAfter = 240;     // seconds of play
  float reactionTime = 0.35f;  // seconds before a control that just showed is pressed

  void Poll(engine::InputFrame& frame) final;

  // The bot left the current level with Escape.
  bool gaveUp() const { return gaveUp_; }

 protected:
  // The stick (x right, y away from the player, each in [-1, 1]) for this
  // frame of play; `dt` is the frame's step in seconds.
  virtual engine::Vec2 Steer(const LevelSight& sight, float dt) = 0;
  // A new level is in view.
  virtual void NewLevel() {}

 private:
  enum class Phase { Menu, Playing, Results, Leaving };
  // Presses the visible, pressable button named `name` once it has shown
  // for the reaction time; true when pressed.
  bool PressWhenShown(engine::InputFrame& frame, std::string_view name, float dt);
  void Play(engine::InputFrame& frame, float dt);

  engine::SceneManager& scenes_;
  LevelSight sight_;
  int load_ = -1;
  Phase phase_ = Phase::Menu;
  float shownFor_ = 0;   // the wanted button has shown this long
  float played_ = 0;     // seconds of play in this level
  float leaving_ = 0;    // seconds since the control that leaves the level
  bool gaveUp_ = false;
  bool escapeHeld_ = false;
};

// The button named `name` that a press at its centre would fire now, on a
// screen of `screen` pixels; its centre in `centre`.
bool FindPressableButton(engine::Scene& scene, std::string_view name, engine::Vec2 screen,
                         engine::Vec2& centre);

}  // namespace game
