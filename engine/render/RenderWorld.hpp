// RenderWorld: the scene's list of what is drawn (live mesh renderers, and
// live particle systems while they play, kept by the components' own hooks)
// and its lighting: one directional light, ambient light, fog and the sky
// colour. Works headless; the renderer only reads it. Each frame, after
// Update and before the other systems, it advances the listed particle
// systems and drops those that have finished.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/SceneSystem.hpp"

namespace engine {

class Camera;
class MeshRenderer;
class ParticleSystem;
class PreviewViewport;
class Scene;

struct Environment {
  Vec3 lightDirection{0.35f, -0.85f, 0.4f};  // direction the light travels (world, normalised on use)
  Vec3 lightColor{0.75f, 0.72f, 0.66f};      // 0..1 per channel, times the base colour
  Vec3 skyAmbient{0.52f, 0.55f, 0.62f};      // ambient on faces turned up
  Vec3 groundAmbient{0.32f, 0.30f, 0.34f};   // ambient on faces turned down
  Vec3 fogColor{0.55f, 0.78f, 0.88f};        // also the clear colour
  float fogStart = 30;                       // units from the camera where fog begins
  float fogEnd = 90;                         // units where everything is fog
  float shadowStrength = 0.45f;              // opacity of blob shadows at their centre, 0..1
};

class RenderWorld : public SceneSystem {
 public:
  explicit RenderWorld(Scene& /*scene*/) {}
  ~RenderWorld() override;
  int order() const override { return -100; }
  void PostUpdate(float deltaTime) override;

  const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  // Live preview viewports, drawn after the interface.
  const std::vector<PreviewViewport*>& previews() const { return previews_; }
  // The layers the main view draws: all but the live previews' layers.
  std::uint32_t mainViewLayers() const;

  Environment environment;

  // The most recently enabled Camera still live, or nullptr.
  Camera* mainCamera() const { return cameras_.empty() ? nullptr : cameras_.back(); }

  // Called by the components themselves.
  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);
  void Add(PreviewViewport& v);
  void Remove(PreviewViewport& v);
  void SetMainCamera(Camera* camera);
  void ClearMainCamera(Camera* camera);

 private:
  template <class T>
  static void AddTo(std::vector<T*>& list, T& item);
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T& item);

  std::vector<MeshRenderer*> meshes_;
  std::vector<ParticleSystem*> particles_;
  std::vector<PreviewViewport*> previews_;
  std::vector<Camera*> cameras_;  // enabled cameras, latest last
};

}  // namespace engine
