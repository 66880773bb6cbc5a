/*
 * Computes a camera's pose and keeps the stamp that orders cameras of equal priority. Enabling
 * registers the camera with the scene's CameraBrain and disabling removes it. UpdateState works in
 * a fixed order: damped position, then aim, then noise on top.
 */
#include "engine/camera/VirtualCamera.hpp"

#include <cmath>

#include "engine/camera/CameraBrain.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Hash.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

namespace {
// Shared by the cameras of all scenes; each raise takes the next number, so no two raises tie.
std::uint64_t g_lastStamp = 0;
}

void VirtualCamera::SetPriority(int priority) {
  if (priority == priority_) return;
  priority_ = priority;
  stamp_ = ++g_lastStamp;
}

void VirtualCamera::Prioritize() {
  stamp_ = ++g_lastStamp;
}

bool VirtualCamera::IsLive() const {
  const CameraBrain* brain = scene().FindSystem<CameraBrain>();
  return brain && brain->liveCamera() == this;
}

void VirtualCamera::Awake() {
  // From the camera's name and the run's seed: the same field for the same
  // camera of a seeded scene however many scenes came before, and nothing
  // drawn from the shared generator, so that cameras leave the game's random
  // sequence alone.
  if (noise.seed == 0) {
    const std::uint64_t h =
        Fnv1a(Fnv1aValue(kFnv1aStart, Random::seed()), gameObject().name());
    // Gives a whole number from 1 to 997, never 0, which would mean that no seed was chosen.
    noise.seed = 1 + static_cast<float>(h % 997);
  }
}

void VirtualCamera::OnEnable() {
  // Stamped before Add, so the brain already sees this camera as the most recent of its priority.
  stamp_ = ++g_lastStamp;
  scene().GetSystem<CameraBrain>().Add(this);
}

void VirtualCamera::OnDisable() {
  if (CameraBrain* brain = scene().FindSystem<CameraBrain>()) brain->Remove(this);
}

void VirtualCamera::UpdateState(float deltaTime, bool snap) {
  // A negative, infinite or NaN step counts as 0: damping and noise then stand still.
  const float dt = deltaTime > 0 && std::isfinite(deltaTime) ? deltaTime : 0;
  const GameObject* target = follow.get();
  Vec3 desired = transform().position();
  if (target) {
    const Transform& t = target->transform();
    desired = t.position() +
              (offsetSpace == OffsetSpace::World ? followOffset : t.rotation() * followOffset);
  }
  if (snap || !hasBase_ || !target || !(followDamping > 0)) {
    base_ = desired;
  } else {
    // Exponential approach: with followDamping 0.5 and dt 0.5 it covers 1 - exp(-1), about 63% of
    // the gap. For a target at rest, two half steps land where one full step does.
    base_ += (desired - base_) * (1 - std::exp(-dt / followDamping));
  }
  hasBase_ = true;

  Quat rotation = transform().rotation();
  if (const GameObject* aim = lookAt.get()) {
    const Vec3 to = aim->transform().position() - base_;
    // A target within a millionth of a unit gives no usable direction, so the transform's rotation
    // stays.
    if (glm::dot(to, to) > 1e-12f) rotation = LookRotation(to, vec3::up);
  }
  state_.position = base_;
  state_.rotation = rotation;
  state_.fieldOfView = fieldOfView;

  // Summed step by step, so a change of frequencyGain alters the pace without a jump in the noise.
  noiseTime_ += dt * noise.frequencyGain;
  if (noise.profile && noise.amplitudeGain != 0) {
    const Vec3 offset = noise.profile->SamplePosition(noiseTime_, noise.seed) * noise.amplitudeGain;
    const Vec3 angles = noise.profile->SampleRotation(noiseTime_, noise.seed) * noise.amplitudeGain;
    // Added to state_ only: base_ stays free of noise, or the damping would chase the shake.
    state_.position += rotation * offset;
    state_.rotation = rotation * Euler(angles);
  }
}

}  // namespace engine
