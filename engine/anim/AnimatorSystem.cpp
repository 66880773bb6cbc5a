#include "engine/anim/AnimatorSystem.hpp"

#include "engine/anim/Animator.hpp"

namespace engine {

AnimatorSystem::AnimatorSystem(Scene& /*scene*/) {}

AnimatorSystem::~AnimatorSystem() {
  for (Animator* a : animators_) {
    if (a) a->systemSlot_ = -1;
  }
}

// Each animator keeps its place in the list; leaving leaves a hole that the
// next frame closes, so that the order of the others never changes.
void AnimatorSystem::Add(Animator* animator) {
  if (animator->systemSlot_ >= 0) return;
  animator->systemSlot_ = static_cast<int>(animators_.size());
  animators_.push_back(animator);
  ++count_;
}

void AnimatorSystem::Remove(Animator* animator) {
  const int slot = animator->systemSlot_;
  if (slot < 0 || static_cast<std::size_t>(slot) >= animators_.size() ||
      animators_[slot] != animator)
    return;
  animators_[slot] = nullptr;
  animator->systemSlot_ = -1;
  holes_ = true;
  --count_;
}

std::size_t AnimatorSystem::count() const {
  return count_;
}

void AnimatorSystem::PostUpdate(float deltaTime) {
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Animator* a = animators_[i]) a->Advance(deltaTime);
  }
  if (!holes_) return;
  std::size_t w = 0;
  for (Animator* a : animators_) {
    if (!a) continue;
    a->systemSlot_ = static_cast<int>(w);
    animators_[w++] = a;
  }
  animators_.resize(w);
  holes_ = false;
}

}  // namespace engine
