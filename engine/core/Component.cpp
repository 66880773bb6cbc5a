/*
 * Forwards a component's calls to its owner, and through it to the scene and its scheduler. The
 * owner pointer starts out null, so a constructor must not use these methods.
 */
#include "engine/core/Component.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before RefreshLive, which receives only the component and has to find the new value in it.
  enabled_ = enabled;
  owner_->scene().RefreshLive(*this);
}

void Component::Invoke(float delay, std::function<void()> action) {
  scene().scheduler().Invoke(this, delay, std::move(action));
}

void Component::InvokeRepeating(float delay, float interval, std::function<void()> action) {
  scene().scheduler().Invoke(this, delay, std::move(action), interval);
}

void Component::CancelInvoke() { scene().scheduler().CancelInvokes(this); }

std::uint64_t Component::StartRoutine(Routine routine) {
  // Tests the object and not enabled(): a disabled component on an active object can still start a
  // routine. A refusal logs an error and returns 0.
  if (!owner_->activeInHierarchy() || destroying_) {
    Log::Error("Cannot start a routine on inactive object '{}'", owner_->name());
    return 0;
  }
  return scene().scheduler().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(std::uint64_t id) { scene().scheduler().StopRoutine(id); }

void Component::StopAllRoutines() { scene().scheduler().StopRoutines(this); }

}  // namespace engine
