#include "engine/core/GameObject.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() { components_.clear(); }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("Layer {} of '{}' is outside 0..31", layer, name_);
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->OnHierarchyChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  if (components_.capacity() == 0) components_.reserve(4);
  components_.push_back(std::move(c));
  scene_->OnAttached(ref);
}

}  // namespace engine
