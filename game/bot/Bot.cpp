/*
 * Turns the state of the scene into one frame of input per Poll, by way of a small state machine:
 * menu, play, results, leaving. A changed load count resets that state, and nothing is pressed or
 * steered until the level's sight has been read. Button presses go through a search of the UI draw
 * list, while stick values come from the subclass's Steer.
 */
#include "game/bot/Bot.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/session/GameManager.hpp"

namespace game {

// Walks the draw list from its end, so the first match is the last drawn, and only items drawn
// after it can cover it. The first item of that name decides the result; `centre` is written only
// on success.
bool FindPressableButton(engine::Scene& scene, std::string_view name, engine::Vec2 screen,
                         engine::Vec2& centre) {
  const std::vector<engine::UiDrawItem> items =
      scene.GetSystem<engine::UiSystem>().DrawList(screen);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->button || it->object->name() != name) continue;
    // Fully shown, and the pointer would reach it.
    if (it->opacity < 0.95f || !it->blocksTouches || !it->groupsInteractable ||
        !it->button->interactable)
      return false;
    const engine::Vec2 c = it->rect.center();
    // Nothing that takes presses lies over its centre.
    for (auto over = items.rbegin(); over != it; ++over) {
      if (!over->rect.Contains(c) || !over->blocksTouches) continue;
      if ((over->button && over->groupsInteractable) || (over->image && over->image->raycastTarget))
        return false;
    }
    centre = c;
    return true;
  }
  return false;
}

bool Bot::PressWhenShown(engine::InputFrame& frame, std::string_view name, float dt) {
  engine::Vec2 centre;
  if (!FindPressableButton(scenes_.scene(), name, frame.screenSize, centre)) {
    shownFor_ = 0;
    return false;
  }
  // One frame without a pressable button restarts the count. With 0.1 s frames and a reaction time
  // of 0.35 s, the press falls on the fourth frame.
  shownFor_ += dt;
  if (shownFor_ < reactionTime) return false;
  frame.PressPointer(centre);
  frame.ReleasePointer(centre);
  shownFor_ = 0;
  return true;
}

void Bot::Poll(engine::InputFrame& frame) {
  const float dt = engine::Time::unscaledDeltaTime();
  frame.gamepadConnected = true;
  frame.leftStick = {0, 0};
  // Releases Escape one Poll after Play pressed it, ahead of the early returns below, so a reload
  // cannot leave the key held.
  if (escapeHeld_) {
    frame.SetKey(engine::Key::Escape, false);
    escapeHeld_ = false;
  }
  if (load_ != scenes_.loads()) {
    load_ = scenes_.loads();
    sight_ = LevelSight{};
    phase_ = Phase::Menu;
    shownFor_ = played_ = 0;
    gaveUp_ = false;
  }
  if (!sight_.ready()) {
    if (!sight_.Read(scenes_.scene())) return;
    NewLevel();
  }
  const GameManager* session = GameManager::Singleton.get();
  if (!session) return;
  switch (phase_) {
    case Phase::Menu:
      if (session->isPlaying) {
        phase_ = Phase::Playing;
        Play(frame, dt);
      } else {
        PressWhenShown(frame, "Play", dt);
      }
      break;
    case Phase::Playing:
      if (!session->isPlaying) {
        phase_ = Phase::Results;
        break;
      }
      Play(frame, dt);
      break;
    case Phase::Results:
      if (PressWhenShown(frame, "Continue", dt)) {
        phase_ = Phase::Leaving;
        leaving_ = 0;
      }
      break;
    case Phase::Leaving:
      // The scene reloads 1.1 s after the press; a press the game missed
      // is made again.
      if ((leaving_ += dt) > 3.0f) phase_ = Phase::Results;
      break;
  }
}

void Bot::Play(engine::InputFrame& frame, float dt) {
  played_ += engine::Time::deltaTime();
  // Leaving through this branch skips Steer for the frame, and the stick stays at the zero Poll
  // gave it.
  if (played_ > giveUpAfter) {
    frame.SetKey(engine::Key::Escape, true);
    escapeHeld_ = true;
    gaveUp_ = true;
    phase_ = Phase::Leaving;
    leaving_ = 0;
    return;
  }
  sight_.Refresh();
  frame.leftStick = Steer(sight_, dt);
}

}  // namespace game
