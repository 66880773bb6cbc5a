// One frame of the results screen while its labels count: the level's
// screens ("UiManager") showing three stars, the title and the reward
// counting up while the money counts the payment, stepped a
// frame (every component's update, the tweens, the pointer and focus
// routing) and laid out for drawing at 1280 x 720. Nothing else is in the
// scene, so this is the interface's own work; the drawing itself is
// ImGui's and the GPU's.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/FrameLoop.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/platform/Input.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/prefabs/ScreenPrefabs.hpp"
#include "game/scenes/Placement.hpp"
#include "game/ui/UiManager.hpp"

namespace {

void BM_UiResultsFrameWhileCounting(benchmark::State& state) {
  game::UiManager* ui = nullptr;
  engine::SceneManager scenes;
  scenes.Load(
      [&](engine::Scene& scene) {
        game::RegisterScreenPrefabs();
        ui = game::Place(scene, "UiManager", engine::Vec3(0)).GetComponent<game::UiManager>();
      },
      "Bench");
  engine::FrameLoop loop(scenes);
  engine::ScriptedInput input;
  engine::Input::SetSource(&input);
  loop.onInput = [] { engine::Input::BeginFrame(); };
  input.Screen({1280, 720});
  loop.Run(1);
  ui->Init(1200, 0, 7, 4);
  ui->StartGame();
  ui->ShowResults(true, 100, 3, 62.5f, 1, "Ninja");
  loop.Run(60 * 3 + 30);  // the stars are in, the reward counts
  ui->CancelInvoke();     // and the rating panel stays up
  engine::UiSystem& system = scenes.scene().GetSystem<engine::UiSystem>();
  std::vector<engine::UiDrawItem> items;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 50 == 0) {
      // Start both counts again, so that every frame timed counts.
      state.PauseTiming();
      ui->_levelRewardAmount->text.clear();  // counts from 0
      state.ResumeTiming();
      ui->GradualValueIncrease(100, *ui->_levelRewardAmount, false);
      ui->SetMoney(100);
    }
    loop.Run(1);
    items.clear();
    system.CollectDrawList({1280, 720}, items);
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["widgets"] = static_cast<double>(items.size());

  engine::Input::Reset();
}
BENCHMARK(BM_UiResultsFrameWhileCounting)->Unit(benchmark::kMicrosecond);

}  // namespace
