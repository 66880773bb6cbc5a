// Component: the base of every behaviour. The scene calls its hooks:
//   Awake       once, when its object is first active (inside Instantiate for
//               objects created active; designer fields are set by then)
//   OnEnable    each time it becomes enabled and active in the hierarchy
//   Start       once, before its first Update (in the next Start pass)
//   FixedUpdate each fixed step;  Update, LateUpdate each frame
//   OnTriggerEnter/Stay/Exit  physics trigger reports
//   OnDisable   each time it stops being enabled and active
//   OnDestroy   once, when it is destroyed, if it was ever awake
// Inactive objects and disabled components get no calls. A class that does
// not override Update, LateUpdate or FixedUpdate never enters that hook's
// list (known when the component is added). The base versions do nothing,
// so an override may call them.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

class Collider;
class GameObject;
class Routine;
class Scene;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awake and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Runs `action` once after `delay` seconds of scaled game time. Dropped
  // when this component is destroyed; keeps counting while it is inactive.
  void Invoke(float delay, std::function<void()> action);
  // Runs `action` after `delay`, then every `interval` seconds.
  void InvokeRepeating(float delay, float interval, std::function<void()> action);
  // Cancels this component's pending delayed calls.
  void CancelInvoke();
  // Starts a routine owned by this component (see Routine.hpp). It stops when
  // the component is destroyed or its object is deactivated.
  std::uint64_t StartRoutine(Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopAllRoutines();

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend struct ComponentHooks;
  friend struct ComponentHookProbe;
  friend class Scheduler;

  // The per-frame hooks a class overrides, set by ComponentHookProbe.
  enum Phase : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered, OnDisable pending
  bool destroying_ = false;
  bool destroyed_ : 1 = false;  // OnDestroy delivered
  bool routines_ : 1 = false;   // ever started a routine
  std::uint8_t phases_ = 0;
  std::uint8_t poolClass_ = 0;       // size class of its block in the scene's pool
  int slots_[4] = {-1, -1, -1, -1};  // positions in the scene's lists
};

// Which per-frame hooks (and Start) a class leaves to the base versions,
// known when the component is added so that it never enters those lists.
// `&T::Update` names
// Component's member only when neither T nor a base between overrides it; an
// override (or an inaccessible one) names another member or fails, and the
// hook is then treated as overridden.
struct ComponentHookProbe {
#define HEXCAPE_INHERITS_HOOK(Hook)                                     \
  template <class T>                                                    \
  static constexpr bool Inherits##Hook() {                              \
    if constexpr (requires { &T::Hook; }) {                             \
      return std::is_same_v<decltype(&T::Hook), void (Component::*)()>; \
    }                                                                   \
    return false;                                                       \
  }
  HEXCAPE_INHERITS_HOOK(Update)
  HEXCAPE_INHERITS_HOOK(LateUpdate)
  HEXCAPE_INHERITS_HOOK(FixedUpdate)
  HEXCAPE_INHERITS_HOOK(Start)
#undef HEXCAPE_INHERITS_HOOK

  // The phase bits a new T starts with.
  template <class T>
  static constexpr std::uint8_t Phases() {
    std::uint8_t phases = 0;
    if (!InheritsUpdate<T>()) phases |= Component::kUpdate;
    if (!InheritsLateUpdate<T>()) phases |= Component::kLateUpdate;
    if (!InheritsFixedUpdate<T>()) phases |= Component::kFixedUpdate;
    return phases;
  }
  template <class T>
  static void Prepare(T& c, std::uint8_t poolClass) {
    c.Component::phases_ = Phases<T>();
    c.Component::poolClass_ = poolClass;
    // Without Start and frame hooks the Start pass would do nothing for it.
    if constexpr (InheritsStart<T>() && Phases<T>() == 0) c.Component::started_ = true;
  }
};

// Lets engine modules (physics) deliver hooks the scene does not drive.
struct ComponentHooks {
  static void TriggerEnter(Component& c, Collider& other) {
    if (c.live_) c.OnTriggerEnter(other);
  }
  static void TriggerStay(Component& c, Collider& other) {
    if (c.live_) c.OnTriggerStay(other);
  }
  static void TriggerExit(Component& c, Collider& other) {
    if (c.live_) c.OnTriggerExit(other);
  }
};

}  // namespace engine
