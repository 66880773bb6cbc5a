/*
 * Handles the parts of an object that depend on its scene. Component memory comes from the scene's
 * pool and returns there, and attaching a component or flipping the active flag is passed on to
 * the scene. Tags are interned, so objects with equal tags share one string.
 */
#include "engine/core/GameObject.hpp"

#include <functional>
#include <unordered_set>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

namespace engine {

namespace {
// Transparent, so looking up a string_view builds no temporary string.
struct TagHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Tags are few: each is stored once and objects point at it. Never freed, so
// tags stay readable while statics are destroyed.
const std::string* InternTag(std::string_view tag) {
  static auto* tags = new std::unordered_set<std::string, TagHash, std::equal_to<>>();
  auto it = tags->find(tag);
  if (it == tags->end()) it = tags->emplace(tag).first;
  // Set elements keep their address when the table rehashes, so pointers already handed out stay
  // good.
  return &*it;
}

const std::string* UntaggedTag() {
  static const std::string* untagged = InternTag("Untagged");
  return untagged;
}
}  // namespace

GameObject::GameObject(Scene* scene, std::string_view name)
    : scene_(scene), transform_(this), name_(name), tag_(UntaggedTag()) {}

GameObject::~GameObject() {
  // In order; the list keeps its entries until all are gone.
  for (std::size_t i = 0; i < components_.size(); ++i) DeleteComponent(components_.data_[i].ptr_);
  components_.size_ = 0;
}

void GameObject::SetTag(std::string_view tag) {
  tag_ = InternTag(tag);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("Layer {} of '{}' is outside 0..31", layer, name_);
    return;
  }
  layer_ = static_cast<std::uint8_t>(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->OnHierarchyChanged(*this);
}

void* GameObject::AllocateComponent(std::uint8_t cls, std::size_t bytes) {
  return scene_->pool_.Allocate(cls, bytes);
}

void GameObject::FreeComponent(void* block, std::uint8_t cls) {
  scene_->pool_.Free(block, cls);
}

void GameObject::DeleteComponent(Component* c) {
  // Read first: the destructor ends the component's life, and the pool needs the class to take the
  // block back.
  const std::uint8_t cls = c->poolClass_;
  c->~Component();
  scene_->pool_.Free(c, cls);
}

void GameObject::Attach(Component& c) {
  // Owner and list entry are set before the scene is told, so it receives a component that
  // GetComponent can already find.
  c.owner_ = this;
  components_.push_back(&c);
  scene_->OnAttached(c);
}

// Reads the parent's settled flag rather than walking to the root, so a parent must be settled
// before its children.
bool GameObject::ParentChainActive() const {
  const Transform* parent = transform_.parent_;
  return activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
}

}  // namespace engine
