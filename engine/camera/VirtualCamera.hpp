// VirtualCamera: one way of framing the game. The scene's CameraBrain makes
// the camera with the highest priority live (of equal priorities, the one
// most recently raised or enabled) and blends when the live camera changes.
//
// Pose: with a follow target the camera sits at the target's position plus
// `followOffset` (in world axes, or in the target's own axes), optionally
// damped; without one it stays at its own transform's position. With a
// look-at target it turns to face it; without one it keeps its own
// transform's rotation. The noise stage then shakes the pose.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/camera/CameraState.hpp"
#include "engine/camera/NoiseProfile.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class GameObject;

enum class OffsetSpace {
  World,        // followOffset in world axes
  TargetLocal,  // followOffset in the follow target's own axes
};

// Perlin shake of a camera: the profile's amplitudes times `amplitudeGain`
// and its frequencies times `frequencyGain`. A gain of 0, or no profile,
// leaves the pose untouched.
struct NoiseStage {
  std::shared_ptr<const NoiseProfile> profile;
  float amplitudeGain = 1;
  float frequencyGain = 1;
  float seed = 0;  // picks this camera's noise field; 0: from its name and the run's seed
};

class VirtualCamera final : public Component {
 public:
  VirtualCamera() = default;
  explicit VirtualCamera(int priority) : priority_(priority) {}

  int priority() const { return priority_; }
  // A change of value raises the camera above others of its new priority.
  void SetPriority(int priority);
  // Puts this camera first among the cameras of its priority.
  void Prioritize();

  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  Vec3 followOffset{0, 0, 0};
  OffsetSpace offsetSpace = OffsetSpace::World;
  // Time constant of the follow, seconds; 0 sticks to the target.
  float followDamping = 0;
  // Vertical field of view, degrees.
  float fieldOfView = 60;
  NoiseStage noise;

  // The pose of the last update (noise included).
  const CameraState& state() const { return state_; }
  // Orders cameras of equal priority: higher is more recent.
  std::uint64_t raisedStamp() const { return stamp_; }
  // The live camera of its scene's brain.
  bool IsLive() const;

  // Advances follow damping and noise by `deltaTime`; with `snap` the
  // damping starts over at the target. The brain calls it for the cameras it
  // shows.
  void UpdateState(float deltaTime, bool snap);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int priority_ = 10;
  std::uint64_t stamp_ = 0;
  float noiseTime_ = 0;
  Vec3 base_{0, 0, 0};  // position before noise, for damping
  bool hasBase_ = false;
  CameraState state_;
};

}  // namespace engine
