// Object identity and memory: Refs across reuse of slots and blocks, the
// scene pools, component lists and the per-frame hook lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectPool.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "tests/support/SceneFixture.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define POOLS_ARE_PLAIN 1
#else
#define POOLS_ARE_PLAIN 0
#endif

namespace {

using engine::Component;
using engine::GameObject;
using engine::ObjectPool;
using engine::Ref;
using hexcape::testing::SceneFixture;

// The value marks which creation a component came from, so a Ref that reads a recycled block shows
// up as a wrong number.
class Payload : public Component {
 public:
  explicit Payload(int value = 0) : value(value) {}
  int value;
};

// An interface a component implements, reached through Ref(T*, Object*).
struct Greeter {
  virtual ~Greeter() = default;
  virtual int Greet() const = 0;
};
// Greeter is unrelated to Component, so a Ref<Greeter> can't learn from the Greeter pointer alone
// whether the host still lives.
class Host : public Component, public Greeter {
 public:
  int Greet() const override { return 7; }
};

// Takes Refs of four kinds to one object and its components, destroys it, builds the same set
// again and expects the old Refs to read none, not the newcomers.
TEST(ObjectModel, RefsReadNoneAfterTheirTargetsMemoryAndSlotAreReused) {
  SceneFixture f;
  GameObject& first = f.scene().CreateObject("First");
  Payload& firstPayload = first.AddComponent<Payload>(1);
  Host& host = first.AddComponent<Host>();
  const Ref<GameObject> oldObject(first);
  const Ref<Payload> oldPayload(firstPayload);
  const Ref<Component> oldBase(oldPayload);
  // The first pointer is what the Ref yields, the second the object whose life it follows.
  const Ref<Greeter> oldGreeter(static_cast<Greeter*>(&host), &host);
  ASSERT_EQ(oldGreeter->Greet(), 7);
  const std::uint64_t oldId = first.instanceId();
  f.scene().Destroy(first);
  f.Frames(1);

  // Same classes again: the freed blocks and slots are the first to be reused.
  GameObject& second = f.scene().CreateObject("Second");
  Payload& secondPayload = second.AddComponent<Payload>(2);
  second.AddComponent<Host>();
  const Ref<GameObject> newObject(second);
  const Ref<Payload> newPayload(secondPayload);

  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldPayload);
  EXPECT_FALSE(oldBase);
  EXPECT_FALSE(oldGreeter);
  EXPECT_EQ(oldPayload.get(), nullptr);
  EXPECT_FALSE(oldObject == newObject);
  EXPECT_TRUE(oldObject == Ref<GameObject>()) << "a dead Ref equals none";
  ASSERT_TRUE(newPayload);
  EXPECT_EQ(newPayload->value, 2);
  EXPECT_EQ(newObject.get(), &second);
  EXPECT_GT(second.instanceId(), oldId) << "instance ids are never reused";
}

// Between scenes the free slots are put back in order; a slot lost or
// handed out twice by that would show as a dead Ref to a live object or a
// Ref reading another object.
TEST(ObjectModel, SlotsFreedInAnyOrderServeTheNextSceneOnceEach) {
  engine::SceneManager scenes;
  engine::FrameLoop loop(scenes);
  std::vector<Ref<Payload>> refs;
  // Counts builds. A payload holds load * 1000 + i, so item 5 of the second build holds 2005 and
  // can't be mistaken for item 5 of the first, 1005.
  int load = 0;
  scenes.Load([&](engine::Scene& scene) {
    ++load;
    refs.clear();
    for (int i = 0; i < 300; ++i) {
      refs.emplace_back(&scene.CreateObject("Item").AddComponent<Payload>(load * 1000 + i));
    }
  });
  for (int round = 0; round < 3; ++round) {
    // A scattered third goes first, the rest with the scene.
    for (int i = 0; i < 100; ++i) scenes.scene().Destroy(refs[(i * 7) % 300]->gameObject());
    loop.Run(1);
    // Copied because the reload runs the builder, which clears and refills refs.
    const std::vector<Ref<Payload>> old = refs;
    int live = 0;
    for (const auto& r : old) live += r ? 1 : 0;
    EXPECT_EQ(live, 200);
    scenes.Reload();
    loop.Run(1);
    for (const auto& r : old) EXPECT_FALSE(r);
    ASSERT_EQ(refs.size(), 300u);
    for (int i = 0; i < 300; ++i) {
      ASSERT_TRUE(refs[i]) << i;
      EXPECT_EQ(refs[i]->value, load * 1000 + i);
    }
  }
}

TEST(ObjectModel, RefsHeldInStaticsOutliveTheirScenes) {
  // Statics are destroyed at program exit, long after the scenes here, so these Refs must cope
  // with targets and scenes that are gone.
  static Ref<GameObject> keptObject;
  static Ref<Payload> keptPayload;
  {
    engine::SceneManager scenes;
    int loads = 0;
    scenes.Load([&](engine::Scene& scene) {
      ++loads;
      // Many objects, so the next scene reuses this one's slots and blocks.
      for (int i = 0; i < 200; ++i) scene.CreateObject("Filler").AddComponent<Payload>(i);
      GameObject& go = scene.CreateObject("Kept");
      keptObject = &go;
      keptPayload = &go.AddComponent<Payload>(loads);
    });
    // The builder points the statics at the new objects on reload, so copies keep hold of the
    // first scene's targets.
    const Ref<GameObject> firstObject = keptObject;
    const Ref<Payload> firstPayload = keptPayload;
    ASSERT_TRUE(firstPayload);
    scenes.Reload();
    // Reload() takes effect at the end of a frame, so one has to run before loads reaches 2.
    engine::FrameLoop(scenes).Run(1);
    ASSERT_EQ(loads, 2);
    EXPECT_FALSE(firstObject);
    EXPECT_FALSE(firstPayload);
    ASSERT_TRUE(keptPayload);
    EXPECT_EQ(keptPayload->value, 2);
  }
  EXPECT_FALSE(keptObject);
  EXPECT_FALSE(keptPayload);
  // A further scene with 300 objects, more than the 201 of the earlier ones, invites reuse of old
  // slots and blocks; the statics must still read none.
  SceneFixture next;
  for (int i = 0; i < 300; ++i) next.scene().CreateObject("Filler").AddComponent<Payload>(i);
  EXPECT_FALSE(keptObject);
  EXPECT_FALSE(keptPayload);
}

// Counts the per-frame hooks it gets, whichever it overrides.
int g_updates = 0;
int g_lateUpdates = 0;
int g_fixedUpdates = 0;
int g_starts = 0;

class NoHooks : public Component {};
class OwnUpdate : public Component {
 protected:
  void Update() override { ++g_updates; }
};
class PublicUpdate : public Component {
 public:
  void Update() override { ++g_updates; }
};
class InheritedUpdate : public OwnUpdate {};
class LateAndFixed : public NoHooks {
 protected:
  void LateUpdate() override { ++g_lateUpdates; }
  void FixedUpdate() override { ++g_fixedUpdates; }
};
class OnlyStart : public Component {
 protected:
  void Start() override { ++g_starts; }
};
class StartOverPlainBase : public NoHooks {
 protected:
  void Start() override { ++g_starts; }
};
// Running the engine's own hook from the override must not end the calls: the test wants three
// Update and three LateUpdate calls in three frames.
class CallsTheBase : public Component {
 protected:
  void Update() override {
    Component::Update();
    ++g_updates;
  }
  void LateUpdate() override {
    Component::LateUpdate();
    ++g_lateUpdates;
  }
  void FixedUpdate() override {
    Component::FixedUpdate();
    ++g_fixedUpdates;
  }
};
// Two functions named Update make a bare &OverloadedUpdate::Update ambiguous, and only the one
// without parameters is a frame hook.
class OverloadedUpdate : public Component {
 public:
  void Update(int) {}

 protected:
  void Update() override { ++g_updates; }
};

// Builds one object per case, lets Start and a first frame pass, then takes the object out of the
// lists and back and counts three more frames.
TEST(ObjectModel, EveryOverriddenFrameHookRunsHoweverItIsDeclared) {
  struct Case {
    const char* name;
    void (*add)(GameObject&);
    int updates;  // a frame
    bool lateUpdates, fixedUpdates, starts;
  };
  const Case cases[] = {
      {"no hooks", [](GameObject& go) { go.AddComponent<NoHooks>(); }, 0, false, false, false},
      {"protected override", [](GameObject& go) { go.AddComponent<OwnUpdate>(); }, 1, false, false,
       false},
      {"public override", [](GameObject& go) { go.AddComponent<PublicUpdate>(); }, 1, false, false,
       false},
      {"override in a base", [](GameObject& go) { go.AddComponent<InheritedUpdate>(); }, 1, false,
       false, false},
      {"late and fixed over a plain base", [](GameObject& go) { go.AddComponent<LateAndFixed>(); },
       0, true, true, false},
      {"overrides calling the base", [](GameObject& go) { go.AddComponent<CallsTheBase>(); }, 1,
       true, true, false},
      {"override beside an overload", [](GameObject& go) { go.AddComponent<OverloadedUpdate>(); },
       1, false, false, false},
      {"only Start", [](GameObject& go) { go.AddComponent<OnlyStart>(); }, 0, false, false, true},
      {"Start over a plain base", [](GameObject& go) { go.AddComponent<StartOverPlainBase>(); }, 0,
       false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The step is static state, so each case sets it; equal to the frame time, it lets fixed steps
    // happen within three frames.
    engine::Time::SetFixedDeltaTime(0.01f);
    SceneFixture f;
    GameObject& go = f.scene().CreateObject("Hooked");
    g_starts = 0;
    c.add(go);
    f.Frames(1, 0.01f);  // Start and the first calls
    EXPECT_EQ(g_starts, c.starts ? 1 : 0);
    // Drops the calls of the first frame, so the counts below are those after the switch off and
    // on.
    g_updates = g_lateUpdates = g_fixedUpdates = 0;
    go.SetActive(false);
    go.SetActive(true);  // back into the lists
    f.Frames(3, 0.01f);
    EXPECT_EQ(g_updates, 3 * c.updates);
    EXPECT_EQ(g_lateUpdates, c.lateUpdates ? 3 : 0);
    EXPECT_EQ(g_fixedUpdates > 0, c.fixedUpdates);
  }
}

// Seven components, with the second and sixth destroyed, leave 0, 2, 3, 4, 6; a later one joins at
// the end, making six.
TEST(ObjectModel, ComponentListsKeepTheirOrderBeyondTheInlineOnes) {
  SceneFixture f;
  GameObject& go = f.scene().CreateObject("Many");
  std::vector<Ref<Payload>> refs;
  for (int i = 0; i < 7; ++i) refs.emplace_back(&go.AddComponent<Payload>(i));
  f.scene().Destroy(*refs[1]);
  f.scene().Destroy(*refs[5]);
  f.Frames(1);
  std::vector<int> values;
  // The downcast holds because go was given nothing but Payloads.
  for (const auto& c : go.components()) values.push_back(static_cast<Payload*>(c.get())->value);
  EXPECT_EQ(values, (std::vector<int>{0, 2, 3, 4, 6}));
  EXPECT_FALSE(refs[1]);
  EXPECT_TRUE(refs[6]);
  go.AddComponent<Payload>(7);
  std::vector<Payload*> all;
  go.GetComponents(all);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all.back()->value, 7);
}

// The first entries of a child list live inside it; the lists around that
// size keep their order as children come, move and go.
TEST(ObjectModel, ShortChildListsKeepTheirOrderAcrossTheInlineEntries) {
  // Traced for count 3: "abc", then "cab" after the last child goes first, "abc" after it leaves
  // and returns, and "bc" once a is destroyed.
  for (int count = 1; count <= 5; ++count) {
    SCOPED_TRACE(count);
    SceneFixture f;
    GameObject& root = f.scene().CreateObject("Root");
    std::vector<Ref<GameObject>> kids;
    std::string expected;
    for (int i = 0; i < count; ++i) {
      const std::string name(1, char('a' + i));
      kids.emplace_back(&f.scene().CreateObject(name, &root.transform()));
      expected += name;
    }
    auto names = [&] {
      std::string s;
      for (const engine::Transform* t : root.transform().children()) s += t->gameObject().name();
      return s;
    };
    ASSERT_EQ(names(), expected);
    kids.back()->transform().SetAsFirstSibling();
    expected = expected.back() + expected.substr(0, expected.size() - 1);
    EXPECT_EQ(names(), expected);
    // Leaving the parent and coming back appends the child, so its place at the front is lost.
    kids.back()->transform().SetParent(nullptr);
    kids.back()->transform().SetParent(&root.transform());
    expected = expected.substr(1) + expected.front();
    EXPECT_EQ(names(), expected);
    f.scene().Destroy(*kids.front());
    f.Frames(1);
    // kids.front() is the child named a, whatever the order now is; with count 1 the list ends
    // empty.
    expected.erase(expected.find('a'), 1);
    EXPECT_EQ(names(), expected);
  }
}

TEST(ObjectModel, LongChildListsKeepTheirOrderThroughMovesAndDestruction) {
  SceneFixture f;
  GameObject& root = f.scene().CreateObject("Root");
  GameObject& other = f.scene().CreateObject("Other");
  constexpr int kChildren = 600;
  std::vector<Ref<GameObject>> children;
  for (int i = 0; i < kChildren; ++i) {
    children.emplace_back(&f.scene().CreateObject(std::to_string(i), &root.transform()));
  }
  auto names = [](const GameObject& go) {
    std::vector<std::string> out;
    for (const engine::Transform* t : go.transform().children())
      out.push_back(t->gameObject().name());
    return out;
  };
  ASSERT_EQ(root.transform().childCount(), kChildren);
  EXPECT_EQ(root.transform().GetChild(kChildren - 1).gameObject().name(),
            std::to_string(kChildren - 1));

  // Traced: the order becomes 599, 0, 1, ...; then 0 leaves for the other parent and 300 is
  // destroyed. 598 names remain, with 1 to 299 at their own index and 301 at index 300.
  children[kChildren - 1]->transform().SetAsFirstSibling();
  children[0]->transform().SetParent(&other.transform());
  f.scene().Destroy(*children[300]);
  f.Frames(1);
  const std::vector<std::string> left = names(root);
  ASSERT_EQ(left.size(), std::size_t(kChildren - 2));
  EXPECT_EQ(left[0], std::to_string(kChildren - 1));
  EXPECT_EQ(left[1], "1");
  EXPECT_EQ(left[299], "299");
  EXPECT_EQ(left[300], "301") << "the destroyed child leaves no gap";
  EXPECT_EQ(names(other), (std::vector<std::string>{"0"}));
  EXPECT_EQ(children[0]->transform().parent(), &other.transform());
  // An index past the end throws; 600 lies beyond the 598 children left.
  EXPECT_THROW(root.transform().GetChild(kChildren), std::out_of_range);

  // Takes its remaining children along, while child 0 lives on under the other parent, which is
  // then the sole root.
  f.scene().Destroy(root);
  f.Frames(1);
  EXPECT_FALSE(children[1]);
  EXPECT_TRUE(children[0]);
  ASSERT_EQ(f.scene().roots().size(), 1u);
  EXPECT_EQ(f.scene().roots()[0], &other.transform());
}

TEST(ObjectModel, TagsAreSetPerObject) {
  SceneFixture f;
  GameObject& a = f.scene().CreateObject("A");
  GameObject& b = f.scene().CreateObject("B");
  EXPECT_EQ(a.tag(), "Untagged");
  a.SetTag("Guard");
  b.SetTag(std::string("Guard"));
  b.SetTag("Hostage");
  EXPECT_TRUE(a.CompareTag("Guard"));
  EXPECT_EQ(b.tag(), "Hostage");
  EXPECT_FALSE(b.CompareTag("Guard"));
}

#if POOLS_ARE_PLAIN
TEST(ObjectPoolDeathTest, AddressSanitizerCatchesAUseOfADestroyedComponent) {
  // This style runs the test binary afresh for the dying statement instead of continuing in a
  // forked copy.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The whole scene is set up inside the statement, so the freed memory belongs to the process
  // that dies; the volatile variable keeps the stale read from being optimised away.
  EXPECT_DEATH(
      {
        SceneFixture f;
        Payload* stale = &f.scene().CreateObject("Gone").AddComponent<Payload>(5);
        f.scene().Destroy(stale->gameObject());
        f.Frames(1);
        volatile int value = stale->value;
        (void)value;
      },
      "use-after-free");
}
#endif

TEST(ObjectModelDeathTest, DereferencingADeadRefIsADebugAssertion) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SceneFixture f;
  const Ref<Payload> dead(&f.scene().CreateObject("Gone").AddComponent<Payload>(5));
  f.scene().Destroy(dead->gameObject());
  f.Frames(1);
  ASSERT_FALSE(dead);
  // Without debug assertions the statement runs and reads none.
  EXPECT_DEBUG_DEATH(EXPECT_EQ(dead.operator->(), nullptr), "target is gone");
#ifndef NDEBUG
  EXPECT_DEATH((void)std::addressof(*dead), "target is gone");
#endif
}

TEST(ObjectPool, ReusesFreedBlocksOfTheSameSizeClass) {
  if (POOLS_ARE_PLAIN) GTEST_SKIP() << "blocks are plain heap allocations under AddressSanitizer";
  ObjectPool pool;
  // A class number counts granules: the block spans class * kGranule bytes, as the distance
  // between a and b confirms.
  const std::uint8_t small = ObjectPool::ClassOf(40);
  const std::uint8_t large = ObjectPool::ClassOf(300);
  void* a = pool.Allocate(small, 40);
  void* b = pool.Allocate(large, 300);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % ObjectPool::kGranule, 0u);
  EXPECT_EQ(static_cast<std::byte*>(b) - static_cast<std::byte*>(a),
            std::ptrdiff_t(small * ObjectPool::kGranule))
      << "carved in creation order";
  // Free gets the class, not the size, so the caller must pass the class the block was allocated
  // with.
  pool.Free(a, small);
  EXPECT_NE(pool.Allocate(large, 300), a) << "a block serves its own size class only";
  EXPECT_EQ(pool.Allocate(small, 40), a);

  // Beyond the largest class: a plain heap block.
  EXPECT_EQ(ObjectPool::ClassOf(ObjectPool::kMaxClass * ObjectPool::kGranule + 1), 0);
  // Class 0 marks a size without a class, so the byte count decides the allocation here; the write
  // below touches the last of the 8000 bytes.
  void* huge = pool.Allocate(0, 8000);
  static_cast<char*>(huge)[7999] = 1;
  pool.Free(huge, 0);
}

TEST(ObjectPool, StartsANewChunkWhenTheCurrentOneIsFull) {
  if (POOLS_ARE_PLAIN) GTEST_SKIP() << "blocks are plain heap allocations under AddressSanitizer";
  const std::uint8_t cls = ObjectPool::ClassOf(256);
  // Integer division gives the whole blocks that fit in a chunk. Two full chunks plus one block
  // must therefore open a third.
  const std::size_t perChunk = ObjectPool::kChunkBytes / (cls * ObjectPool::kGranule);
  ObjectPool pool;
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < 2 * perChunk + 1; ++i) {
    blocks.push_back(static_cast<char*>(pool.Allocate(cls, 256)));
    blocks.back()[255] = 1;  // the whole block is writable
  }
  EXPECT_EQ(pool.chunkCount(), 3u);
  // Sorted by address, an overlap shows between neighbours: two starts closer than one block size.
  std::sort(blocks.begin(), blocks.end());
  const std::ptrdiff_t size = cls * ObjectPool::kGranule;
  EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end(),
                               [&](char* a, char* b) { return b - a < size; }),
            blocks.end())
      << "blocks never overlap";
}

}  // namespace
