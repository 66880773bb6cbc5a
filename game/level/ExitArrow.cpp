/*
 * Turns the arrow's object toward its target every frame and switches the object off at the
 * level-end event.
 */
#include "game/level/ExitArrow.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Transform.hpp"
#include "game/level/LevelViews.hpp"

namespace game {

void ExitArrow::Awake() {
  if (LevelEnd* session = LevelEnd::levelEndSingleton.get())
    gameEnd_ = session->GameEndEvent().Subscribe([this] { gameObject().SetActive(false); });
}

void ExitArrow::SetTarget(engine::GameObject* p_target) {
  _target = p_target;
}

void ExitArrow::Update() {
  const engine::GameObject* target = _target.get();
  if (!target) return;
  engine::Transform& t = transform();
  t.LookAt(target->transform().position());
  // LookAt also tilts toward a higher or lower target; keeping the yaw alone levels the arrow.
  t.SetEulerAngles(engine::Vec3(0, t.eulerAngles().y, 0));
}

}  // namespace game
