/*
 * Follows a scene through load, reload and unload, with a Controller that registers itself in
 * static state. Load builds at once, while Reload waits for the end of a frame that the FrameLoop
 * runs. The tests then check that refs, the singleton and the subscription to the static event
 * belong to the live scene and vanish with it.
 */
#include "engine/core/SceneManager.hpp"

#include <gtest/gtest.h>

#include "engine/core/Event.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"

namespace {

using engine::Component;
using engine::Event;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;
using engine::Subscription;

// A controller as the game writes them: a singleton set at creation and
// cleared on destruction, and a subscription to a static event.
class Controller : public Component {
 public:
  static inline Controller* Singleton = nullptr;
  static inline Event<int> Ping;
  int pings = 0;

 protected:
  void Awake() override {
    Singleton = this;
    sub_ = Ping.Subscribe([this](int) { ++pings; });
  }
  void OnDestroy() override {
    // Clears just its own entry, so a newer controller that has already taken the place keeps it.
    if (Singleton == this) Singleton = nullptr;
  }

 private:
  // Destroyed with the component, which takes the handler off Ping; the handler captures this, so
  // it must not outlive the controller.
  Subscription sub_;
};

int g_builds = 0;
void Build(Scene& scene) {
  ++g_builds;
  scene.CreateObject("Controller").AddComponent<Controller>();
  scene.CreateObject("Prop");
}

TEST(SceneManager, ReloadRebuildsTheSceneAtTheEndOfTheFrame) {
  g_builds = 0;
  SceneManager scenes;
  engine::FrameLoop loop(scenes);
  scenes.Load(Build);
  Ref<Controller> first(Controller::Singleton);
  ASSERT_TRUE(first);
  loop.Run(2);

  scenes.Reload();
  EXPECT_TRUE(first) << "nothing happens before the end of the frame";
  EXPECT_EQ(g_builds, 1);
  loop.Run(1);
  EXPECT_EQ(g_builds, 2);
  EXPECT_FALSE(first) << "every object of the old scene is gone";
  ASSERT_NE(Controller::Singleton, nullptr);
  EXPECT_NE(Controller::Singleton, first.get());
  EXPECT_EQ(scenes.scene().objectCount(), 2u);
  EXPECT_EQ(scenes.loads(), 2);

  // The static event reaches only the live controller.
  EXPECT_EQ(Controller::Ping.subscriberCount(), 1u);
  Controller::Ping.Invoke(1);
  EXPECT_EQ(Controller::Singleton->pings, 1);
}

TEST(SceneManager, ASingletonOfAnUnloadedSceneReadsAbsent) {
  {
    SceneManager scenes;
    scenes.Load(Build);
    EXPECT_NE(Controller::Singleton, nullptr);
  }
  EXPECT_EQ(Controller::Singleton, nullptr);
  EXPECT_EQ(Controller::Ping.subscriberCount(), 0u);
}

TEST(SceneManager, TheActiveManagerIsTheInnermostAlive) {
  // Nested managers work as a stack: the inner one takes over while it lives, then the outer is
  // active again.
  SceneManager outer;
  EXPECT_EQ(SceneManager::Active(), &outer);
  {
    SceneManager inner;
    EXPECT_EQ(SceneManager::Active(), &inner);
  }
  EXPECT_EQ(SceneManager::Active(), &outer);
}

}  // namespace
