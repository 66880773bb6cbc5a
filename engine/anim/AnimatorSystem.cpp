#include "engine/anim/AnimatorSystem.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"

namespace engine {

AnimatorSystem::AnimatorSystem(Scene& /*scene*/) {}

void AnimatorSystem::Add(Animator* animator) {
  if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end())
    animators_.push_back(animator);
}

void AnimatorSystem::Remove(Animator* animator) {
  auto it = std::find(animators_.begin(), animators_.end(), animator);
  if (it == animators_.end()) return;
  *it = nullptr;
  holes_ = true;
}

std::size_t AnimatorSystem::count() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::PostUpdate(float deltaTime) {
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Animator* a = animators_[i]) a->Advance(deltaTime);
  }
  if (holes_) {
    std::erase(animators_, nullptr);
    holes_ = false;
  }
}

}  // namespace engine
