/*
 * Waits for a press during play, then dismisses the hint once.
 */
#include "game/ui/Tutorial.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/platform/Input.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/session/GameManager.hpp"

namespace game {

namespace {
constexpr float kFadeDuration = 1.5f;  // seconds
}

void Tutorial::Update() {
  const GameManager* gm = GameManager::Singleton.get();
  if (_isFading || !gm || !gm->isPlaying || !engine::Input::GetPointerDown()) return;
  // Set before the fade starts, so further presses can't begin a second one.
  _isFading = true;
  engine::PanelGroup* group = GetComponent<engine::PanelGroup>();
  // With no group to fade, the hint goes off at once.
  if (!group) {
    gameObject().SetActive(false);
    return;
  }
  engine::DoFade(*group, 0, kFadeDuration).OnComplete([this] { gameObject().SetActive(false); });
}

}  // namespace game
