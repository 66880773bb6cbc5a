/*
 * Owns a scene's objects and drives their components through creation, the phases of a frame and
 * destruction. Objects are built in pool memory and linked under a parent or into roots_; an open
 * batch holds back their hooks until the outermost EndBatch. RefreshLive delivers Awake, OnEnable
 * and OnDisable and keeps the lists that RunStarts and RunList walk. Destroy only queues its
 * target, and FlushDestroyed carries it out. Hooks may create, disable or destroy things while a
 * loop runs, so loops that call them go by index or through Refs.
 */
#include "engine/core/Scene.hpp"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  DestroyAll();
  // Cleared after the objects, so their OnDisable and OnDestroy hooks still run with the systems
  // in place.
  systems_.clear();
}

// ---------------------------------------------------------------- creation

namespace {
constexpr std::uint8_t kObjectClass = ObjectPool::ClassOf(sizeof(GameObject));
}

GameObject& Scene::CreateObject(std::string_view name, Transform* parent) {
  void* block = pool_.Allocate(kObjectClass, sizeof(GameObject));
  GameObject* created;
  try {
    created = ::new (block) GameObject(this, name);
  } catch (...) {
    // The constructor failed, so there is no object to destroy, only the block to give back.
    pool_.Free(block, kObjectClass);
    throw;
  }
  GameObject& go = *created;
  ++objectCount_;
  go.transform_.parent_ = parent;
  go.activeInHierarchy_ = go.ParentChainActive();
  (parent ? parent->children_ : roots_).push_back(&go.transform_);
  if (batchDepth_ > 0) {
    // While this is set, OnAttached, RefreshLive and OnHierarchyChanged hold back the object's
    // hooks.
    go.inBatch_ = true;
    batch_.push_back(&go);
  }
  return go;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) {
  Batch batch(*this);
  GameObject& root = CreateObject(prefab.name, parent);
  if (prefab.build) prefab.build(root);
  return root;
}

GameObject& Scene::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                               Transform* parent) {
  Batch batch(*this);  // placed before its Awake
  // The batch opened inside this call is nested in ours, so it ends without running Awake.
  GameObject& root = Instantiate(prefab, parent);
  root.transform_.SetPositionAndRotation(position, rotation);
  return root;
}

namespace {
// An empty buffer, reusing a spare one's storage when there is one.
template <class V>
V TakeSpare(std::vector<V>& spares) {
  if (spares.empty()) return V();
  V v = std::move(spares.back());
  // The buffer leaves the spares while in use, so a nested call made by a hook gets a different
  // one.
  spares.pop_back();
  return v;
}
}  // namespace

void Scene::EndBatch() {
  assert(batchDepth_ > 0);
  if (--batchDepth_ > 0) return;
  // Awake in creation order; objects created meanwhile join at the end.
  std::vector<Ref<GameObject>> created = TakeSpare(spareRefs_);
  created.reserve(batch_.size());
  while (!batch_.empty()) {
    created.clear();
    for (GameObject* go : batch_) {
      // The flags of the whole batch are cleared before the first hook runs. An Awake that adds a
      // component to a later object then has it woken at once.
      go->inBatch_ = false;
      created.emplace_back(go);
    }
    // Emptied before the hooks, since an Awake that instantiates opens a batch of its own and its
    // EndBatch drains batch_ again.
    batch_.clear();
    for (const Ref<GameObject>& ref : created) {
      GameObject* go = ref.get();
      // An earlier Awake may have destroyed or deactivated the object. An inactive one gets its
      // Awake later, when OnHierarchyChanged finds it active.
      if (go && go->activeInHierarchy_) RefreshComponents(*go);
    }
  }
  created.clear();
  spareRefs_.push_back(std::move(created));
}

void Scene::AddSystem(const std::type_info& type, std::unique_ptr<SceneSystem> system) {
  systems_.push_back({std::type_index(type), &type, std::move(system)});
  // The stable sort keeps systems of equal order() in the sequence they were added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const SystemEntry& a, const SystemEntry& b) {
                     return a.system->order() < b.system->order();
                   });
}

// ---------------------------------------------------------------- lifecycle

void Scene::OnAttached(Component& c) {
  GameObject& go = c.gameObject();
  if (!go.inBatch_ && go.activeInHierarchy_) RefreshLive(c);
}

// Brings a component to the state its flags call for and delivers the hooks for the change.
// Without a change it does nothing, so it can be called after any flag was touched. Awake comes
// before the enabled check, so a disabled component on an active object still wakes.
void Scene::RefreshLive(Component& c) {
  GameObject& go = c.gameObject();
  const bool objectLive = !go.inBatch_ && go.activeInHierarchy_ && !c.destroying_ && !tearingDown_;
  if (objectLive && !c.awake_) {
    // Set before the hook, so a refresh from inside Awake cannot wake the component twice.
    c.awake_ = true;
    c.Awake();
    // Awake may have changed anything; look again.
    RefreshLive(c);
    return;
  }
  const bool shouldBeLive = objectLive && c.enabled_ && c.awake_;
  if (shouldBeLive == c.live_) return;
  // Set before the hooks, so one that enables or disables the component re-enters with the current
  // state.
  c.live_ = shouldBeLive;
  if (shouldBeLive) {
    // Registering comes before OnEnable: if that hook disables the component, Unregister finds its
    // entries and nothing adds it back afterwards.
    Register(c);
    c.OnEnable();
  } else {
    Unregister(c);
    // Deactivating the object (not disabling the component) stops routines.
    if (c.routines_ && (!go.activeInHierarchy_ || c.destroying_)) scheduler_.StopRoutines(&c);
    c.OnDisable();
  }
}

void Scene::RefreshComponents(GameObject& go) {
  // By index: hooks may add components to the object.
  for (std::size_t i = 0; i < go.components_.size(); ++i) RefreshLive(*go.components_[i]);
}

void Scene::Settle(GameObject& go, std::vector<Ref<GameObject>>& changed) {
  const bool active = go.ParentChainActive();
  if (active == go.activeInHierarchy_) return;  // nor does anything below
  // No hook runs during this walk, so the children lists cannot change under the recursion.
  go.activeInHierarchy_ = active;
  changed.emplace_back(&go);
  for (Transform* child : go.transform_.children_) Settle(child->gameObject(), changed);
}

void Scene::OnHierarchyChanged(GameObject& root) {
  // First settle the flags of the whole subtree, then deliver the hooks.
  std::vector<Ref<GameObject>> changed = TakeSpare(spareRefs_);
  Settle(root, changed);
  for (const Ref<GameObject>& ref : changed) {
    GameObject* go = ref.get();
    // Objects still in a batch have their flags settled here but get their hooks from EndBatch.
    if (go && !go->inBatch_) RefreshComponents(*go);
  }
  changed.clear();
  spareRefs_.push_back(std::move(changed));
}

void Scene::Register(Component& c) {
  // A component that has not started goes on the start list alone. RunStarts registers it again
  // after Start, so none of its updates can come before Start.
  if (!c.started_) {
    AddTo(kStartList, c);
    return;
  }
  if (c.phases_ & Component::kUpdate) AddTo(kUpdateList, c);
  if (c.phases_ & Component::kLateUpdate) AddTo(kLateList, c);
  if (c.phases_ & Component::kFixedUpdate) AddTo(kFixedList, c);
}

void Scene::Unregister(Component& c) {
  for (int l = 0; l < kListCount; ++l) RemoveFrom(static_cast<List>(l), c);
}

void Scene::AddTo(List list, Component& c) {
  // slots_ holds the component's index in each list, or a negative value when it is not there;
  // this check prevents a double entry.
  if (c.slots_[list] >= 0) return;
  c.slots_[list] = static_cast<int>(lists_[list].items.size());
  lists_[list].items.push_back(&c);
}

void Scene::RemoveFrom(List list, Component& c) {
  const int slot = c.slots_[list];
  if (slot < 0) return;
  // The entry is nulled, not erased, so the indices of a loop now walking the list and the slots
  // of the other components stay right.
  lists_[list].items[slot] = nullptr;
  lists_[list].holes = true;
  c.slots_[list] = -1;
}

// Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], and B's slot goes
// from 2 to 1. RunList calls it only after its loop, as moving entries during the walk would skip
// some.
void Scene::Compact(List list) {
  SlotList& l = lists_[list];
  if (!l.holes) return;
  std::size_t w = 0;
  for (Component* c : l.items) {
    if (!c) continue;
    c->slots_[list] = static_cast<int>(w);
    l.items[w++] = c;
  }
  l.items.resize(w);
  l.holes = false;
}

// ---------------------------------------------------------------- phases

void Scene::RunStarts() {
  SlotList& l = lists_[kStartList];
  // Components enabled by a Start join the list and start in this pass.
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    // Copied out before the hook, since an addition to the list can move its storage.
    Component* c = l.items[i];
    if (!c) continue;
    l.items[i] = nullptr;
    c->slots_[kStartList] = -1;
    // Set before Start, so a component disabled and enabled again inside it joins the phase lists
    // and not the start list.
    c->started_ = true;
    c->Start();
    // A Start that disabled its own component leaves live_ false, and the component stays out of
    // the lists.
    if (c->live_) Register(*c);
  }
  l.items.clear();
  l.holes = false;
}

void Scene::RunList(List list) {
  SlotList& l = lists_[list];
  // The count is fixed up front: components added during the pass get their first call in the next
  // one.
  const std::size_t n = l.items.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = l.items[i];
    if (!c) continue;
    switch (list) {
      case kUpdateList:
        c->Update();
        break;
      case kLateList:
        c->LateUpdate();
        break;
      default:
        c->FixedUpdate();
        break;
    }
  }
  Compact(list);
}

void Scene::RunFixedUpdate() {
  RunList(kFixedList);
}

void Scene::RunPhysicsStep(float fixedDelta) {
  ++physicsSteps_;
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->PhysicsStep(fixedDelta);
}

void Scene::RunUpdate() {
  RunList(kUpdateList);
}

void Scene::RunScheduler() {
  scheduler_.Advance(Time::deltaTime());
}

void Scene::RunPostUpdate() {
  for (std::size_t i = 0; i < systems_.size(); ++i)
    systems_[i].system->PostUpdate(Time::deltaTime());
}

void Scene::RunLateUpdate() {
  RunList(kLateList);
}

void Scene::RunPostLateUpdate() {
  for (std::size_t i = 0; i < systems_.size(); ++i)
    systems_[i].system->PostLateUpdate(Time::deltaTime());
}

void Scene::RunEndOfFrame() {
  // Destruction comes first, so the systems' EndOfFrame runs after the doomed objects are gone.
  FlushDestroyed();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EndOfFrame();
}

// ---------------------------------------------------------------- destruction

template <class T>
void Scene::DestroyAfter(T& target, float delay) {
  // The Ref reads as null if the target is destroyed before the delay is over, and the callback
  // then does nothing.
  const Ref<T> ref(&target);
  scheduler_.Invoke(nullptr, delay, [this, ref] {
    if (T* t = ref.get()) Destroy(*t);
  });
}

void Scene::Destroy(GameObject& object, float delay) {
  if (delay > 0) {
    DestroyAfter(object, delay);
    return;
  }
  if (object.destroying_) return;
  object.destroying_ = true;
  doomedObjects_.emplace_back(&object);
}

void Scene::Destroy(Component& component, float delay) {
  if (delay > 0) {
    DestroyAfter(component, delay);
    return;
  }
  if (component.destroying_) return;
  // A second Destroy in the same frame queues it again; the flush skips the repeat because its Ref
  // is empty by then.
  doomedComponents_.emplace_back(&component);
  // Marked only now so that it still gets its hooks this frame.
}

namespace {
// Lists each parent before its children; DestroyNow and DestroyAll walk the result backwards to
// free children first.
void Collect(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* child : go.transform().children()) Collect(child->gameObject(), out);
}
}  // namespace

void Scene::Retire(Component& c) {
  // With this set, RefreshLive can only switch the component off, never wake or enable it.
  c.destroying_ = true;
  RefreshLive(c);  // OnDisable, out of every list
  // RefreshLive returns early for a component that was already disabled, and disabling alone
  // leaves its routines running, so they are stopped here.
  if (c.routines_) scheduler_.StopRoutines(&c);
}

void Scene::DeliverOnDestroy(Component& c) {
  // A component that never woke gets no OnDestroy, and destroyed_ keeps the hook from running
  // twice.
  if (!c.awake_ || c.destroyed_) return;
  c.destroyed_ = true;
  c.OnDestroy();
}

void Scene::DestroyNow(Component& c) {
  if (c.destroying_) return;
  Retire(c);
  DeliverOnDestroy(c);
  GameObject& go = c.gameObject();
  // The position is looked up after the hooks, which may have changed the list.
  for (std::size_t i = 0; i < go.components_.size(); ++i) {
    if (go.components_[i].get() == &c) {
      go.components_.erase(i);
      go.DeleteComponent(&c);
      return;
    }
  }
}

void Scene::Free(GameObject* go) {
  --objectCount_;
  // The object was built by placement new, so its destructor is called by hand before the block
  // returns to the pool.
  go->~GameObject();
  pool_.Free(go, kObjectClass);
}

void Scene::FlushDestroyed() {
  // Destruction hooks may destroy more; those go in this same flush.
  while (!doomedComponents_.empty() || !doomedObjects_.empty()) {
    // Moved out so that a hook calling Destroy appends to the emptied queue and not to the vector
    // being walked.
    std::vector<Ref<Component>> components = std::move(doomedComponents_);
    doomedComponents_.clear();
    for (const Ref<Component>& ref : components) {
      if (Component* c = ref.get()) DestroyNow(*c);
    }
    std::vector<Ref<GameObject>> objects = std::move(doomedObjects_);
    doomedObjects_.clear();
    DestroyNow(objects);
  }
}

void Scene::RunDestroyHooks(GameObject& root) {
  std::vector<GameObject*> subtree = TakeSpare(spareStacks_);
  Collect(root, subtree);
  std::vector<Ref<GameObject>> refs = TakeSpare(spareRefs_);
  // The raw pointers become Refs before any hook runs, as a hook might destroy one of these
  // objects.
  refs.assign(subtree.begin(), subtree.end());
  subtree.clear();
  spareStacks_.push_back(std::move(subtree));
  // OnDisable for the subtree, parents first, then OnDestroy. By index:
  // hooks may add components.
  for (const Ref<GameObject>& ref : refs) {
    GameObject* go = ref.get();
    if (!go) continue;
    // Also makes a later Destroy of this object a no-op, so it is not queued again.
    go->destroying_ = true;
    for (std::size_t i = 0; i < go->components_.size(); ++i) Retire(*go->components_[i]);
  }
  for (const Ref<GameObject>& ref : refs) {
    GameObject* go = ref.get();
    if (!go) continue;
    for (std::size_t i = 0; i < go->components_.size(); ++i) DeliverOnDestroy(*go->components_[i]);
  }
  refs.clear();
  spareRefs_.push_back(std::move(refs));
}

void Scene::DestroyNow(const std::vector<Ref<GameObject>>& roots) {
  for (const Ref<GameObject>& ref : roots) {
    if (GameObject* go = ref.get(); go && !go->freeing_) RunDestroyHooks(*go);
  }
  // Unlink every doomed subtree from its sibling list in one pass per list,
  // then free the objects, children first. A root inside another root's
  // subtree (a child doomed in the same frame as its parent) goes with that
  // subtree, so that it is collected and freed once.
  std::vector<GameObject*> tops = TakeSpare(spareStacks_);
  for (const Ref<GameObject>& ref : roots) {
    GameObject* go = ref.get();
    if (!go || go->freeing_) continue;
    // Here the flag marks the roots themselves: it drops duplicates and lets the next step spot a
    // root below another one.
    go->freeing_ = true;
    tops.push_back(go);
  }
  // With A above B above C and all three doomed, B and C are dropped. Clearing B's flag does not
  // hide C, because C's walk goes on up to A.
  std::erase_if(tops, [](GameObject* go) {
    for (const Transform* t = go->transform_.parent_; t; t = t->parent_)
      if (t->owner_->freeing_) return (go->freeing_ = false), true;
    return false;
  });
  // Reset because the flag now changes meaning: from here on it marks each object that is about to
  // be freed.
  for (GameObject* go : tops) go->freeing_ = false;
  std::vector<GameObject*> doomed = TakeSpare(spareStacks_);
  std::vector<ChildList*> lists;
  for (GameObject* go : tops) {
    if (go->freeing_) continue;
    const std::size_t first = doomed.size();
    // The subtree is collected again after the hooks, so children they added are freed too.
    Collect(*go, doomed);
    for (std::size_t i = first; i < doomed.size(); ++i) doomed[i]->freeing_ = true;
    Transform* parent = go->transform_.parent_;
    lists.push_back(parent ? &parent->children_ : &roots_);
  }
  // Doomed siblings share one list; sorting puts the repeats side by side for unique to drop.
  std::sort(lists.begin(), lists.end());
  lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
  for (ChildList* list : lists) {
    // A list inside a doomed object goes with it.
    list->EraseIf([](Transform* t) { return t->owner_->freeing_; });
  }
  // Children first: the walk order reversed.
  std::reverse(doomed.begin(), doomed.end());
  for (GameObject* go : doomed) {
    // EndBatch would otherwise reach freed memory through batch_.
    if (go->inBatch_) std::erase(batch_, go);
    Free(go);
  }
  doomed.clear();
  spareStacks_.push_back(std::move(doomed));
  tops.clear();
  spareStacks_.push_back(std::move(tops));
}

void Scene::DestroyAll() {
  // Makes RefreshLive treat components as not live, so ones created from here on get no Awake or
  // OnEnable.
  tearingDown_ = true;
  // Hooks may create objects while the scene goes down; they go too.
  for (int guard = 0; guard < 16 && !roots_.empty(); ++guard) {
    std::vector<Ref<GameObject>> refs;
    for (Transform* t : roots_) refs.emplace_back(&t->gameObject());
    DestroyNow(refs);
    FlushDestroyed();
  }
  doomedObjects_.clear();
  doomedComponents_.clear();
  if (!roots_.empty()) Log::Error("Scene '{}' kept creating objects while being destroyed", name_);
  // Whatever is left goes without hooks.
  std::vector<GameObject*> rest;
  for (Transform* t : roots_) Collect(t->gameObject(), rest);
  roots_.clear();
  // Parents come first in rest, so walking it backwards frees children before them.
  for (auto it = rest.rbegin(); it != rest.rend(); ++it) Free(*it);
}

// Returns the first active match. In a name such as "A/B", A must be a root and the rest goes to
// Transform::Find; a name without a slash is searched through the whole tree.
GameObject* Scene::Find(std::string_view name) const {
  const auto slash = name.find('/');
  const std::string_view first = name.substr(0, slash);
  for (Transform* root : roots_) {
    GameObject& go = root->gameObject();
    if (slash != std::string_view::npos) {
      if (go.name() == first && go.activeInHierarchy()) {
        if (Transform* t = root->Find(name.substr(slash + 1));
            t && t->gameObject().activeInHierarchy()) {
          return &t->gameObject();
        }
      }
      continue;
    }
    // Depth first through active objects.
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      // Its children are not pushed, so an inactive object hides its whole subtree.
      if (!t->gameObject().activeInHierarchy()) continue;
      if (t->gameObject().name() == name) return &t->gameObject();
      // Pushed in reverse, so the first child is popped first and siblings are visited in list
      // order.
      for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
  }
  return nullptr;
}

}  // namespace engine
