/*
 * Keeps unordered lists of drawable components, each of which stores its own index so that removal
 * needs no search. Components join and leave through Add and Remove, and PostUpdate advances the
 * started particle systems and drops the finished ones. The list holds plain pointers, so a
 * component must leave before it dies.
 */
#include "engine/render/RenderWorld.hpp"

#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PreviewViewport.hpp"

namespace engine {

// Swap-remove, with each item's position kept in the item itself.
template <class T>
void RenderWorld::AddTo(std::vector<T*>& list, T& item) {
  if (item.renderSlot_ >= 0) return;
  item.renderSlot_ = static_cast<int>(list.size());
  list.push_back(&item);
}

template <class T>
void RenderWorld::RemoveFrom(std::vector<T*>& list, T& item) {
  const int slot = item.renderSlot_;
  // Rejects an item that is unlisted or whose index does not match this list.
  if (slot < 0 || slot >= static_cast<int>(list.size()) || list[slot] != &item) return;
  T* last = list.back();
  list[slot] = last;
  // Must come before the reset below: when the item is itself the last one, its index has to end
  // as -1.
  last->renderSlot_ = slot;
  list.pop_back();
  item.renderSlot_ = -1;
}

RenderWorld::~RenderWorld() {
  // Components may outlive this system; -1 tells them they are no longer listed.
  for (MeshRenderer* r : meshes_) r->renderSlot_ = -1;
  for (ParticleSystem* p : particles_) p->renderSlot_ = -1;
  for (PreviewViewport* v : previews_) v->renderSlot_ = -1;
}

void RenderWorld::Add(MeshRenderer& r) { AddTo(meshes_, r); }
void RenderWorld::Remove(MeshRenderer& r) { RemoveFrom(meshes_, r); }
void RenderWorld::Add(ParticleSystem& p) { AddTo(particles_, p); }
void RenderWorld::Remove(ParticleSystem& p) { RemoveFrom(particles_, p); }
void RenderWorld::Add(PreviewViewport& v) { AddTo(previews_, v); }
void RenderWorld::Remove(PreviewViewport& v) { RemoveFrom(previews_, v); }

std::uint32_t RenderWorld::mainViewLayers() const {
  std::uint32_t hidden = 0;
  for (const PreviewViewport* v : previews_) hidden |= v->layerMask();
  return ~hidden;
}

void RenderWorld::PostUpdate(float deltaTime) {
  // Simulation never touches other components, so the list changes only here.
  for (std::size_t i = 0; i < particles_.size();) {
    ParticleSystem& p = *particles_[i];
    if (p.ticking_) p.Simulate(deltaTime);
    if (p.isPlaying()) {
      ++i;
    } else {
      RemoveFrom(particles_, p);  // the last one moves to `i`
    }
  }
}

void RenderWorld::SetMainCamera(Camera* camera) {
  // Removing first keeps a camera from being listed twice when it becomes the latest.
  ClearMainCamera(camera);
  cameras_.push_back(camera);
}

void RenderWorld::ClearMainCamera(Camera* camera) { std::erase(cameras_, camera); }

}  // namespace engine
