// Scene: owns every object of one level, drives their hooks in the frame's
// phases, defers destruction to the end of the frame, and holds the scene's
// systems and scheduler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/ObjectPool.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneSystem.hpp"
#include "engine/core/Scheduler.hpp"

namespace engine {

class SceneManager;

class Scene {
 public:
  explicit Scene(std::string name = "Scene");
  // Destroys every object (OnDisable and OnDestroy run), then the systems.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  SceneManager* manager() const { return manager_; }

  // A new empty object, last child of `parent` (or last root).
  GameObject& CreateObject(std::string_view name, Transform* parent = nullptr);
  // A copy of `prefab` under `parent`, with the template's own local pose.
  GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  // A copy of `prefab` at a world position and rotation.
  GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);

  // Groups creations: objects created while a batch is open get Awake and
  // OnEnable when the outermost batch closes, so their fields can be set
  // first. Instantiate and scene building run inside one.
  class Batch {
   public:
    explicit Batch(Scene& scene) : scene_(scene) { scene_.BeginBatch(); }
    ~Batch() { scene_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Scene& scene_;
  };

  // Destroys `object` and its children at the end of the frame, or after
  // `delay` seconds of game time and then at the end of that frame.
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component, float delay = 0);

  const ChildList& roots() const { return roots_; }
  std::size_t objectCount() const { return objectCount_; }
  // First active object named `name` (or a '/'-separated path from a root),
  // searching roots depth first. nullptr when absent.
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Transform* root : roots_) {
      if (T* t = root->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Transform* root : roots_)
      root->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }

  // The scene's system of type T, created on first use as T(Scene&).
  template <class T>
  T& GetSystem() {
    if (T* t = FindSystem<T>()) return *t;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    AddSystem(typeid(T), std::move(owned));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    // The type record's address settles it almost always; names compare
    // only across shared-library boundaries.
    for (const auto& s : systems_) {
      if (s.info == &typeid(T)) return static_cast<T*>(s.system.get());
    }
    for (const auto& s : systems_) {
      if (s.type == typeid(T)) return static_cast<T*>(s.system.get());
    }
    return nullptr;
  }

  Scheduler& scheduler() { return scheduler_; }

  // Frame phases, in frame order; FrameLoop calls them.
  void RunStarts();
  void RunFixedUpdate();
  void RunPhysicsStep(float fixedDelta);
  // Physics steps this scene has taken.
  std::uint64_t physicsStepCount() const { return physicsSteps_; }
  void RunUpdate();
  void RunScheduler();
  void RunPostUpdate();
  void RunLateUpdate();
  void RunPostLateUpdate();
  void RunEndOfFrame();

 private:
  friend class Component;
  friend class GameObject;
  friend class SceneManager;
  friend class Transform;

  enum List { kStartList = 0, kUpdateList = 1, kLateList = 2, kFixedList = 3, kListCount = 4 };
  struct SlotList {
    std::vector<Component*> items;
    bool holes = false;
  };
  struct SystemEntry {
    std::type_index type;
    const std::type_info* info;
    std::unique_ptr<SceneSystem> system;
  };

  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  void AddSystem(const std::type_info& type, std::unique_ptr<SceneSystem> system);

  // Brings `c` in line with its object's state: Awake, OnEnable, OnDisable.
  void RefreshLive(Component& c);
  void RefreshComponents(GameObject& go);
  void OnAttached(Component& c);
  void OnHierarchyChanged(GameObject& object);
  // Settles the flags of the subtree of `go`, listing the objects that
  // changed, parents first.
  void Settle(GameObject& go, std::vector<Ref<GameObject>>& changed);
  void Register(Component& c);
  void Unregister(Component& c);
  void AddTo(List list, Component& c);
  void RemoveFrom(List list, Component& c);
  void Compact(List list);
  void RunList(List list);

  template <class T>
  void DestroyAfter(T& target, float delay);
  // Marks `c` destroying: OnDisable, out of every list, routines stopped.
  void Retire(Component& c);
  // OnDestroy, once, if `c` was ever awake.
  void DeliverOnDestroy(Component& c);
  void RunDestroyHooks(GameObject& root);
  void DestroyNow(const std::vector<Ref<GameObject>>& roots);
  void DestroyNow(Component& component);
  void FlushDestroyed();
  void DestroyAll();
  void Free(GameObject* go);

  // Memory of the objects and components; declared first so it goes last.
  ObjectPool pool_;
  std::string name_;
  SceneManager* manager_ = nullptr;
  std::size_t objectCount_ = 0;
  ChildList roots_;
  std::vector<GameObject*> batch_;
  // Spare buffers for EndBatch and OnHierarchyChanged (which may nest).
  std::vector<std::vector<Ref<GameObject>>> spareRefs_;
  std::vector<std::vector<GameObject*>> spareStacks_;
  int batchDepth_ = 0;
  SlotList lists_[kListCount];
  std::vector<Ref<GameObject>> doomedObjects_;
  std::vector<Ref<Component>> doomedComponents_;
  Scheduler scheduler_;
  std::vector<SystemEntry> systems_;
  std::uint64_t physicsSteps_ = 0;
  bool tearingDown_ = false;
};

}  // namespace engine
