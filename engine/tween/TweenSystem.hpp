// TweenSystem: the tweens of one scene, advanced in the frame's PostUpdate
// phase. Created on first use (Scene::GetSystem<TweenSystem>()); Tweens.hpp
// is the usual way in.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/SceneSystem.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {

class Scene;

class TweenSystem final : public SceneSystem {
 public:
  explicit TweenSystem(Scene& scene);
  ~TweenSystem() override;

  // After navigation and other post-update systems.
  int order() const override { return 100; }
  void PostUpdate(float deltaTime) override;

  // A new tween of `track` over `duration` seconds; `guard` (may be none)
  // is an object the track's setter depends on.
  Tween& Add(std::unique_ptr<detail::TweenTrack> track, float duration, Ref<Object> guard = {});

  // Kills every active tween whose target is `target` (see Tween::Kill).
  // Returns how many were killed.
  int Kill(const Object* target, bool complete = false);
  // Active tweens of `target`.
  int Count(const Object* target) const;
  // Active tweens of the scene.
  std::size_t activeCount() const;

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
  bool updating_ = false;
};

}  // namespace engine
