/*
 * Hides both marks at the start, then on each late update compares the animator's current state
 * with the two zones and shows, scales or hides each mark to match.
 */
#include "game/npc/BossTelegraph.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"

namespace game {

void BossTelegraph::Start() {
  for (Zone* z : {&attack, &smash})
    if (engine::GameObject* mark = z->mark.get()) mark->SetActive(false);
}

void BossTelegraph::LateUpdate() {
  const engine::Animator* a = _animator.get();
  if (!a) return;
  const std::string_view state = a->currentStateName();
  const float time = a->normalizedTime();
  Show(attack, state == attack.state, time);
  Show(smash, state == smash.state, time);
}

void BossTelegraph::Show(Zone& zone, bool inState, float time) {
  engine::GameObject* mark = zone.mark.get();
  if (!mark) return;
  const engine::GameObject* volume = zone.volume.get();
  if (!inState) zone.struck = false;
  // This latches, so the mark stays hidden if the volume switches off again while the state still
  // plays; only leaving the state clears it.
  if (inState && volume && volume->activeSelf()) zone.struck = true;
  const bool shown = inState && !zone.struck;
  if (mark->activeSelf() != shown) mark->SetActive(shown);
  if (!shown) return;
  // From a third of its size to the full reach as the blow comes.
  const float k = 0.35f + 0.65f * std::clamp(time / std::max(zone.windUp, 0.01f), 0.0f, 1.0f);
  // With windUp 0.5 and time 0.25, k is 0.35 + 0.65 * 0.5 = 0.675; the height stays at 1.
  mark->transform().SetLocalScale({k, 1, k});
}

}  // namespace game
