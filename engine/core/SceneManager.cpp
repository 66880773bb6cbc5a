/*
 * Keeps one scene at a time together with the builder that makes it. Load stores the builder and
 * builds at once, while a requested reload waits until EndOfFrame runs Build again.
 */
#include "engine/core/SceneManager.hpp"

#include "engine/core/Object.hpp"

namespace engine {

namespace {
SceneManager* g_active = nullptr;
}

SceneManager::SceneManager() : previous_(g_active) {
  g_active = this;
}

SceneManager::~SceneManager() {
  scene_.reset();
  Object::SortFreeSlots();
  if (g_active == this) g_active = previous_;
}

SceneManager* SceneManager::Active() {
  return g_active;
}

void SceneManager::Load(Builder builder, std::string name) {
  builder_ = std::move(builder);
  name_ = std::move(name);
  Build();
}

void SceneManager::Build() {
  // Cleared first, so a Reload() called while the builder runs stays pending until the next
  // EndOfFrame.
  reloadPending_ = false;
  scene_.reset();  // the old scene goes entirely before the new one starts
  Object::SortFreeSlots();
  scene_ = std::make_unique<Scene>(name_);
  scene_->manager_ = this;
  ++loads_;
  Scene::Batch batch(*scene_);
  if (builder_) builder_(*scene_);
}

void SceneManager::EndOfFrame() {
  if (reloadPending_ && scene_) Build();
}

}  // namespace engine
