/*
 * Looks up the worn skin when enabled and swaps the body only if it differs from the one on.
 */
#include "game/ui/PreviewRunner.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "game/session/GameManager.hpp"
#include "game/session/WornItems.hpp"

namespace game {

void PreviewRunner::OnEnable() { WearWornSkin(); }

void PreviewRunner::WearWornSkin() {
  const GameManager* session = GameManager::Singleton.get();
  int skin = session ? WornItems::Slot(session->data, WornItems::kSkinTab) : 0;
  // A slot outside the list, or one with no body, falls back to skin 0; if that has no body
  // either, the current one stays.
  if (skin < 0 || std::size_t(skin) >= _bodies.size() || !_bodies[std::size_t(skin)]) skin = 0;
  if (_bodies.empty() || !_bodies.front() || (skin == _skin && _body)) return;
  if (engine::GameObject* old = _body.get()) {
    old->SetActive(false);  // gone from this frame's picture; destroyed at its end
    scene().Destroy(*old);
  }
  engine::GameObject& body = scene().Instantiate(*_bodies[std::size_t(skin)], &transform());
  _body = body;
  _skin = skin;
}

}  // namespace game
