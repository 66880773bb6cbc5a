// UI costs per frame: the draw list of a screenful of widgets, routing a
// press through them, and the joystick's refresh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/PanelGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace {

using engine::Vec2;

// Four screens of 10 panels, each with an image, a label and a button:
// 160 widgets, a typical menu-plus-HUD load. Two screens are hidden.
void BuildScreens(engine::Scene& scene) {
  engine::GameObject& root = scene.CreateObject("Canvas");
  root.AddComponent<engine::Canvas>();
  for (int s = 0; s < 4; ++s) {
    engine::GameObject& screen =
        scene.CreateObject("screen" + std::to_string(s), &root.transform());
    screen.AddComponent<engine::RectTransform>().Stretch();
    screen.AddComponent<engine::PanelGroup>().alpha = s < 2 ? 1.0f : 0.0f;
    for (int p = 0; p < 10; ++p) {
      engine::GameObject& panel = scene.CreateObject("panel", &screen.transform());
      panel.AddComponent<engine::RectTransform>().Place({0.5f, 0.1f * p}, {600, 150});
      panel.AddComponent<engine::Image>().picture = "Panel";
      engine::GameObject& label = scene.CreateObject("label", &panel.transform());
      label.AddComponent<engine::RectTransform>().Stretch(10);
      label.AddComponent<engine::Label>().text = "Lv. 12";
      engine::GameObject& button = scene.CreateObject("button", &panel.transform());
      button.AddComponent<engine::RectTransform>().Place({1, 0.5f}, {120, 120});
      button.AddComponent<engine::Button>();
    }
  }
  scene.CreateObject("Joystick", &root.transform()).AddComponent<engine::OnScreenJoystick>();
}

void BM_UiDrawList160Widgets(benchmark::State& state) {
  engine::SceneManager scenes;
  scenes.Load(BuildScreens, "Bench");
  engine::UiSystem& ui = scenes.scene().GetSystem<engine::UiSystem>();
  std::vector<engine::UiDrawItem> items;
  for (auto _ : state) {
    items.clear();
    ui.CollectDrawList({1080, 1920}, items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_UiDrawList160Widgets);

// Frames in which the pointer goes down (routing) and drags (joystick).
void BM_UiFrameWithPressAndJoystick(benchmark::State& state) {
  engine::SceneManager scenes;
  scenes.Load(BuildScreens, "Bench");
  engine::FrameLoop loop(scenes);
  engine::ScriptedInput input;
  engine::Input::SetSource(&input);
  loop.onInput = [] { engine::Input::BeginFrame(); };
  input.Screen({1080, 1920});
  for (auto _ : state) {
    input.PointerDown({50, 1800}).Wait().PointerMove({90, 1780}).Wait().PointerUp();
    loop.Run(3);
  }
  engine::Input::Reset();
}
BENCHMARK(BM_UiFrameWithPressAndJoystick)->Unit(benchmark::kMicrosecond);

}  // namespace
