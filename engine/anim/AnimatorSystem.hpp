// AnimatorSystem: advances the scene's enabled animators once per frame in
// the PostUpdate phase, before tweens. Animators join and leave it as they
// are enabled and disabled.
#pragma once

#include <vector>

#include "engine/core/SceneSystem.hpp"

namespace engine {

class Animator;
class Scene;

class AnimatorSystem final : public SceneSystem {
 public:
  explicit AnimatorSystem(Scene& scene);
  ~AnimatorSystem() override;
  int order() const override { return 50; }
  void PostUpdate(float deltaTime) override;

  void Add(Animator* animator);
  void Remove(Animator* animator);
  std::size_t count() const;

 private:
  std::vector<Animator*> animators_;  // nullptr: left since the last frame
  std::size_t count_ = 0;
  bool holes_ = false;
};

}  // namespace engine
