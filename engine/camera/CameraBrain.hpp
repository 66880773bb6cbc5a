// CameraBrain: picks the scene's live VirtualCamera after LateUpdate each
// frame and produces the CameraState the renderer draws from.
//
// Live camera: the highest priority; of equal priorities the most recently
// raised (SetPriority to a new value, Prioritize) or enabled. The first
// camera is shown at once; later changes blend position, rotation and field
// of view by the CameraBlends rule for the pair (2 s of InOutSine by
// default; a time of 0 cuts). A blend from a camera that is still enabled
// follows it as it moves; a blend interrupted by another change, or from a
// camera that is gone, starts from the pose shown at that moment. With no
// camera the state keeps its last value (at first a default pose).
// Blends count scaled game time unless `ignoreTimeScale` is set.
#pragma once

#include <memory>
#include <vector>

#include "engine/camera/CameraBlends.hpp"
#include "engine/camera/CameraState.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneSystem.hpp"

namespace engine {

class Scene;
class VirtualCamera;

class CameraBrain final : public SceneSystem {
 public:
  explicit CameraBrain(Scene& scene);
  ~CameraBrain() override;

  void PostLateUpdate(float deltaTime) override;

  const CameraState& state() const { return state_; }
  // nullptr when there is no camera.
  VirtualCamera* liveCamera() const { return live_.get(); }
  bool isBlending() const { return blending_; }
  // 0..1 through the running blend (1 when none).
  float blendProgress() const;

  // Blend rules; nullptr restores the default (2 s InOutSine).
  void SetBlends(std::shared_ptr<const CameraBlends> blends) { blends_ = std::move(blends); }
  const CameraBlend& BlendFor(const VirtualCamera* from, const VirtualCamera& to) const;
  bool ignoreTimeScale = false;

  // VirtualCamera's side.
  void Add(VirtualCamera* camera);
  void Remove(VirtualCamera* camera);
  const std::vector<VirtualCamera*>& cameras() const { return cameras_; }

 private:
  VirtualCamera* Pick() const;

  std::vector<VirtualCamera*> cameras_;
  std::shared_ptr<const CameraBlends> blends_;
  Ref<VirtualCamera> live_;
  bool hadCamera_ = false;
  CameraState state_;

  bool blending_ = false;
  Ref<VirtualCamera> from_;  // followed while it stays enabled
  CameraState fromState_;    // its last pose, or a frozen one
  CameraBlend blend_;
  double blendElapsed_ = 0;  // seconds
};

}  // namespace engine
