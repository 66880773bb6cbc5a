/*
 * Drives a scene frame by frame and compares the hooks that ran with the expected list. Recorder
 * components append to the shared g_calls, and Take() hands the list over and empties it, so a
 * comparison covers just the calls since the last Take(). Setup calls are often thrown away this
 * way before the step under test. The order of hooks is thus the main result, beside checks of
 * refs, lookups and the transform hierarchy. Destroy is deferred, so the tests run a frame before
 * they look for its effects.
 */
#include "engine/core/Scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "tests/support/SceneFixture.hpp"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Prefab;
using engine::Ref;
using hexcape::testing::SceneFixture;

std::vector<std::string> g_calls;

// Records every hook it receives as "label:Hook".
class Recorder : public Component {
 public:
  // Without logFrames the three per-frame hooks stay silent, which leaves the lists with the other
  // hooks alone.
  Recorder(std::string label, bool logFrames) : label(std::move(label)), logFrames(logFrames) {}
  std::string label;
  bool logFrames;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (logFrames) Note("FixedUpdate");
  }
  void Update() override {
    if (logFrames) Note("Update");
  }
  void LateUpdate() override {
    if (logFrames) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { g_calls.push_back(label + ":" + hook); }
};

Recorder& AddRecorder(GameObject& go, std::string label, bool logFrames = true) {
  return go.AddComponent<Recorder>(std::move(label), logFrames);
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // Set before each test because the step is static and one test shortens it.
    engine::Time::SetFixedDeltaTime(100);  // no fixed steps unless a test asks
  }
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
  SceneFixture f;
};

using Calls = std::vector<std::string>;

TEST_F(SceneTest, InstantiateAwakensTheWholeTemplateAfterItIsBuilt) {
  std::string labelSeenInAwake;
  class Probe : public Component {
   public:
    std::string* seen = nullptr;
    std::string value;

   protected:
    void Awake() override { *seen = value; }
  };
  // The builder's objects stay without hooks until it returns, so the probe's fields, set after
  // AddComponent, are in place for Awake. An Awake inside AddComponent would write through a null
  // seen.
  Prefab prefab{"Room", [&](GameObject& root) {
                  AddRecorder(root, "root", false);
                  auto& child = f.scene().CreateObject("Child", &root.transform());
                  AddRecorder(child, "child", false);
                  auto& probe = root.AddComponent<Probe>();
                  probe.seen = &labelSeenInAwake;
                  probe.value = "set by the template";
                  EXPECT_TRUE(g_calls.empty()) << "no hook runs while the template is built";
                }};
  GameObject& room = f.scene().Instantiate(prefab, {1, 2, 3}, engine::QuatIdentity());

  // Each object gets Awake and OnEnable together before the next one's turn, root first.
  EXPECT_EQ(Take(), (Calls{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
  EXPECT_EQ(labelSeenInAwake, "set by the template");
  EXPECT_EQ(room.name(), "Room");
  EXPECT_EQ(room.transform().position(), engine::Vec3(1, 2, 3));
}

TEST_F(SceneTest, StartRunsOnceBeforeTheFirstUpdateInFrameOrder) {
  // Start must come before the fixed step too, so the step is shortened to fit into one frame.
  engine::Time::SetFixedDeltaTime(0.02f);
  AddRecorder(f.scene().CreateObject("A"), "a");
  f.Frames(1, 0.02f);  // exactly one fixed step
  EXPECT_EQ(Take(), (Calls{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
  f.Frames(1, 0.02f);
  EXPECT_EQ(Take(), (Calls{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(SceneTest, InactiveObjectsGetNoCallsUntilActivated) {
  GameObject& parent = f.scene().CreateObject("Parent");
  GameObject& child = f.scene().CreateObject("Child", &parent.transform());
  parent.SetActive(false);
  // Added under an inactive parent: Awake waits as well, although the child's own flag is on.
  AddRecorder(child, "child");
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  f.Frames(3);
  EXPECT_TRUE(Take().empty());

  parent.SetActive(true);
  // Awake and OnEnable come from within SetActive, with no frame run; Start waits for the next
  // frame.
  EXPECT_EQ(Take(), (Calls{"child:Awake", "child:OnEnable"}));
  f.Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Calls{"child:Start", "child:Update", "child:LateUpdate"}));
}

TEST_F(SceneTest, ActivationChangesDeliverEnableAndDisableOnlyOnRealChanges) {
  GameObject& parent = f.scene().CreateObject("Parent");
  GameObject& child = f.scene().CreateObject("Child", &parent.transform());
  AddRecorder(parent, "parent", false);
  AddRecorder(child, "child", false);
  f.Frames(1);
  Take();

  parent.SetActive(false);
  EXPECT_EQ(Take(), (Calls{"parent:OnDisable", "child:OnDisable"}));
  child.SetActive(false);  // already inactive in the hierarchy: no hook
  EXPECT_TRUE(Take().empty());
  parent.SetActive(true);  // child stays off by its own flag
  EXPECT_EQ(Take(), (Calls{"parent:OnEnable"}));
  child.SetActive(true);
  f.Frames(1);
  EXPECT_EQ(Take(), (Calls{"child:OnEnable"})) << "no second Awake or Start";
}

// Whatever the shape of the subtree (a few leaves, many, or deeper), every
// flag is settled before the first hook runs and hooks come parent first,
// children in order.
TEST_F(SceneTest, SwitchingASubtreeSettlesEveryFlagBeforeTheHooksRun) {
  struct Watcher : Component {
    const GameObject* watched = nullptr;
    void OnDisable() override {
      g_calls.push_back(gameObject().name() + (watched->activeInHierarchy() ? ":sees on" : ":sees off"));
    }
  };
  for (int leaves : {3, 12}) {
    for (bool deep : {false, true}) {
      SCOPED_TRACE(::testing::Message() << leaves << " children, deep " << deep);
      GameObject& root = f.scene().CreateObject("root");
      std::vector<GameObject*> kids;
      for (int i = 0; i < leaves; ++i) {
        kids.push_back(&f.scene().CreateObject("k" + std::to_string(i), &root.transform()));
      }
      // The object switched off last: a grandchild under the last child when deep, else the last
      // child itself.
      GameObject& last = deep ? f.scene().CreateObject("g", &kids.back()->transform()) : *kids.back();
      // Root's hook runs first and looks at the last object, and the last looks back at k0. Flags
      // settled one by one along with the hooks would let root still see the last object on.
      root.AddComponent<Watcher>().watched = &last;
      kids[0]->AddComponent<Watcher>().watched = &last;
      last.AddComponent<Watcher>().watched = kids[0];
      kids[1]->SetActive(false);  // already off: no hook
      // Added to an object that is off, so it never woke and must not appear in the list below.
      kids[1]->AddComponent<Watcher>().watched = &root;
      f.Frames(1);
      Take();
      root.SetActive(false);
      const std::string lastName = deep ? "g" : "k" + std::to_string(leaves - 1);
      EXPECT_EQ(Take(), (Calls{"root:sees off", "k0:sees off", lastName + ":sees off"}));
      EXPECT_FALSE(last.activeInHierarchy());
      EXPECT_TRUE(last.activeSelf());
      // Clears the scene for the next shape, as all four share one fixture.
      f.scene().Destroy(root);
      f.Frames(1);
    }
  }
}

TEST_F(SceneTest, DisabledComponentsGetNoFrameCalls) {
  Recorder& r = AddRecorder(f.scene().CreateObject("A"), "a");
  f.Frames(1, 0.01f);
  Take();
  r.SetEnabled(false);
  // Enough for two updates, yet OnDisable is the sole entry; switching back on brings OnEnable but
  // no second Start.
  f.Frames(2, 0.03f);
  EXPECT_EQ(Take(), (Calls{"a:OnDisable"}));
  r.SetEnabled(true);
  f.Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Calls{"a:OnEnable", "a:Update", "a:LateUpdate"}));
}

TEST_F(SceneTest, ComponentsCreatedInStartStartInTheSamePass) {
  class Spawner : public Component {
   protected:
    // Runs while starts are being handed out; the new recorder still gets its Start in that pass
    // and so its Update in the same frame.
    void Start() override { AddRecorder(scene().CreateObject("Spawned"), "spawned"); }
  };
  f.scene().CreateObject("Spawner").AddComponent<Spawner>();
  f.Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Calls{"spawned:Awake", "spawned:OnEnable", "spawned:Start", "spawned:Update",
                           "spawned:LateUpdate"}));
}

TEST_F(SceneTest, ComponentsCreatedInUpdateStartNextFrame) {
  class Spawner : public Component {
   public:
    bool done = false;

   protected:
    void Update() override {
      // Spawns once. The recorder is created after this frame's starts, so it has to wait for the
      // next frame's, and gets no LateUpdate until then.
      if (!std::exchange(done, true)) AddRecorder(scene().CreateObject("Spawned"), "spawned");
    }
  };
  f.scene().CreateObject("Spawner").AddComponent<Spawner>();
  f.Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Calls{"spawned:Awake", "spawned:OnEnable"})) << "no frame hook before Start";
  f.Frames(1, 0.01f);
  EXPECT_EQ(Take(), (Calls{"spawned:Start", "spawned:Update", "spawned:LateUpdate"}));
}

TEST_F(SceneTest, DestructionIsDeferredToTheEndOfTheFrame) {
  GameObject& parent = f.scene().CreateObject("Parent");
  GameObject& child = f.scene().CreateObject("Child", &parent.transform());
  AddRecorder(parent, "parent", false);
  Recorder& childRecorder = AddRecorder(child, "child", false);
  Ref<GameObject> parentRef(parent);
  Ref<GameObject> childRef(child);
  Ref<Recorder> recorderRef(childRecorder);
  f.Frames(1);
  Take();

  f.scene().Destroy(parent);
  f.scene().Destroy(parent);  // twice is harmless
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  EXPECT_TRUE(parent.destroying());
  f.Frames(1);
  // The whole subtree is disabled before the first OnDestroy, so a destroy hook finds no part of
  // it still enabled.
  EXPECT_EQ(Take(), (Calls{"parent:OnDisable", "child:OnDisable", "parent:OnDestroy", "child:OnDestroy"}));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(recorderRef.get(), nullptr);
  EXPECT_EQ(f.scene().objectCount(), 0u);
}

// A child doomed before its parent in the same frame (a marker's delayed
// destruction meeting its guard's) is freed once, before the parent.
TEST_F(SceneTest, AChildAndItsParentDoomedInOneFrameAreFreedOnce) {
  for (const bool childFirst : {true, false}) {
    SCOPED_TRACE(childFirst ? "child first" : "parent first");
    GameObject& parent = f.scene().CreateObject("Parent");
    GameObject& child = f.scene().CreateObject("Child", &parent.transform());
    GameObject& grandchild = f.scene().CreateObject("Grandchild", &child.transform());
    AddRecorder(child, "child", false);
    f.Frames(1);
    Take();
    // The grandchild is doomed at once, the child and parent after 0.1, so the subtree is reached
    // through several entries: by itself and through its ancestors.
    if (childFirst) f.scene().Destroy(grandchild);
    f.scene().Destroy(child, 0.1f);
    f.scene().Destroy(parent, 0.1f);
    if (!childFirst) f.scene().Destroy(grandchild);
    f.Seconds(0.2f);
    // One OnDisable and one OnDestroy, although the child was doomed both by itself and through
    // its parent.
    EXPECT_EQ(Take(), (Calls{"child:OnDisable", "child:OnDestroy"}));
    EXPECT_EQ(f.scene().objectCount(), 0u);
    // A slot released twice would be handed to two new objects.
    Ref<GameObject> a(f.scene().CreateObject("A")), b(f.scene().CreateObject("B"));
    EXPECT_EQ(a->name(), "A");
    EXPECT_EQ(b->name(), "B");
    f.scene().Destroy(*a);
    f.scene().Destroy(*b);
    f.Frames(1);
  }
}

TEST_F(SceneTest, DestroyAfterADelayCountsGameTime) {
  Ref<GameObject> ref(f.scene().CreateObject("Splash"));
  f.scene().Destroy(*ref, 0.5f);
  // 0.45 is short of the 0.5 delay; another 0.1 makes 0.55 and passes it.
  f.Seconds(0.45f);
  EXPECT_TRUE(ref);
  f.Seconds(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
  GameObject& go = f.scene().CreateObject("A");
  Recorder& r = AddRecorder(go, "a", false);
  Ref<Recorder> ref(r);
  // Called before the first frame, yet Start still runs, because the component stays until the end
  // of that frame.
  f.scene().Destroy(r);
  f.Frames(1);
  EXPECT_EQ(Take(), (Calls{"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable", "a:OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(f.scene().objectCount(), 1u);
}

TEST_F(SceneTest, ObjectsThatNeverWokeGetNoDestroyHook) {
  GameObject& go = f.scene().CreateObject("Off");
  // Switched off before the recorder is added, so Awake never came and neither OnDisable nor
  // OnDestroy may follow.
  go.SetActive(false);
  AddRecorder(go, "off");
  f.scene().Destroy(go);
  f.Frames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneTest, LooksUpChildrenAndComponentsThroughTheHierarchy) {
  class Marker : public Component {};
  GameObject& root = f.scene().CreateObject("Root");
  GameObject& a = f.scene().CreateObject("A", &root.transform());
  GameObject& b = f.scene().CreateObject("B", &a.transform());
  GameObject& hidden = f.scene().CreateObject("Hidden", &root.transform());
  Marker& inB = b.AddComponent<Marker>();
  Marker& inHidden = hidden.AddComponent<Marker>();
  hidden.SetActive(false);

  EXPECT_EQ(root.transform().Find("A"), &a.transform());
  EXPECT_EQ(root.transform().Find("A/B"), &b.transform());
  EXPECT_EQ(root.transform().Find("B"), nullptr) << "direct children only";
  EXPECT_EQ(root.transform().Find("Hidden"), &hidden.transform()) << "inactive children are found";
  // Searches below the root skip inactive objects unless true is passed, which adds the marker on
  // Hidden and makes two.
  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &inB);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
  // An upward search starts with the object itself, and for Hidden finds the marker though the
  // object is off.
  EXPECT_EQ(b.GetComponentInParent<Marker>(), &inB);
  EXPECT_EQ(hidden.GetComponentInParent<Marker>(), &inHidden);
  EXPECT_EQ(f.scene().Find("B"), &b);
  EXPECT_EQ(f.scene().Find("Root/A/B"), &b);
  EXPECT_EQ(f.scene().Find("Hidden"), nullptr) << "scene search sees active objects only";
}

TEST_F(SceneTest, ReparentingChangesActivityAndKeepsTheWorldPose) {
  GameObject& off = f.scene().CreateObject("Off");
  off.SetActive(false);
  GameObject& mover = f.scene().CreateObject("Mover");
  AddRecorder(mover, "mover", false);
  off.transform().SetPosition({10, 0, 0});
  mover.transform().SetPosition({1, 2, 3});
  Take();

  // Joining an inactive parent disables the mover. Its world x stays 1, so the local x becomes 1 -
  // 10 = -9.
  mover.transform().SetParent(&off.transform());
  EXPECT_FALSE(mover.activeInHierarchy());
  EXPECT_EQ(Take(), (Calls{"mover:OnDisable"}));
  EXPECT_NEAR(mover.transform().position().x, 1, 1e-5);
  EXPECT_NEAR(mover.transform().localPosition().x, -9, 1e-5);
  EXPECT_TRUE(f.scene().roots().size() == 1);
}

TEST_F(SceneTest, ChildrenKeepTheirSiblingOrder) {
  GameObject& root = f.scene().CreateObject("Root");
  for (const char* n : {"a", "b", "c"}) f.scene().CreateObject(n, &root.transform());
  auto names = [&] {
    std::string s;
    for (auto* t : root.transform().children()) s += t->gameObject().name();
    return s;
  };
  EXPECT_EQ(names(), "abc");
  root.transform().GetChild(2).SetAsFirstSibling();
  EXPECT_EQ(names(), "cab");
  // Index 5 is past the last place, so c goes to the end and "cab" turns back into "abc".
  root.transform().GetChild(0).SetSiblingIndex(5);
  EXPECT_EQ(names(), "abc");
  EXPECT_EQ(root.transform().GetChild(1).GetSiblingIndex(), 1);
}

}  // namespace
