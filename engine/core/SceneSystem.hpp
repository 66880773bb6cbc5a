// SceneSystem: a per-scene service (physics world, navigation crowd, tweens,
// camera brain) that the frame loop drives at fixed points of the frame.
// Systems are created on first use by Scene::GetSystem<T>() and destroyed
// with the scene, after its objects.
#pragma once

namespace engine {

class Scene;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Order among the systems of a phase (lower first).
  virtual int order() const { return 0; }

  // After each FixedUpdate pass, once per fixed step (physics).
  virtual void PhysicsStep(float /*fixedDelta*/) {}
  // After Update, delayed calls and routines (navigation, tweens).
  virtual void PostUpdate(float /*deltaTime*/) {}
  // After LateUpdate (camera brain).
  virtual void PostLateUpdate(float /*deltaTime*/) {}
  // After end-of-frame destruction.
  virtual void EndOfFrame() {}
};

}  // namespace engine
