// The player's frame: movement (speed, stick, ground ray, capsule move,
// turning, push decay) and the power-up timer, with the player running back
// and forth through a door between two rooms under a long power-up; and the
// same frame with its physics step, where the player's trigger contacts are
// handled: a prop that pays nothing and a pickup refused while the power-up
// runs, each touched anew every second (no money paid: paying saves the
// record, which is the session's cost). The data folder is a fresh
// temporary one.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/DataFolder.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace {

using hexcape::testing::PlayerScene;

struct RunningPlayer {
  struct Folder {
    Folder() {
      std::filesystem::create_directories(path);
      engine::DataFolder::SetOverride(path.string());
    }
    ~Folder() {
      engine::DataFolder::SetOverride("");
      std::filesystem::remove_all(path);
    }
    std::filesystem::path path = std::filesystem::temp_directory_path() / "hexcape-bench-player";
  } folder;

  RunningPlayer() {
    engine::Random::Seed(7);
    engine::Time::Reset();
    engine::Log::Capture quiet;  // effect templates the scene lacks
    p.TwoRooms(true);
    p.Spawn({0, 0, 0});
    p.Play();
    p.Frames(1);
    p.powerUps->_allPowerUps[1].duration = 1e9f;  // Swiftness, for the whole run
    p.powerUps->ActivatePowerUp(1);
    p.session->_chanceOfMoneyOnProps = 0;
  }
  // Flips the stick every 40 frames.
  void Steer(int frame) {
    if (frame % 40 == 0) p.Stick({(frame / 40) % 2 ? -1.0f : 1.0f, 0.2f});
  }
  PlayerScene p;
};

void BM_PlayerFrameUpdate(benchmark::State& state) {
  RunningPlayer r;
  int frame = 0;
  for (auto _ : state) {
    r.Steer(frame++);
    engine::Time::BeginFrame(1.0f / 60);
    engine::Input::BeginFrame();
    r.p.scene().RunUpdate();
  }
  benchmark::DoNotOptimize(r.p.position());
}
BENCHMARK(BM_PlayerFrameUpdate);

void BM_PlayerFrameWithPhysics(benchmark::State& state) {
  RunningPlayer r;
  engine::Scene& s = r.p.scene();
  engine::GameObject& prop = s.Instantiate(*engine::PrefabCatalogue::Find("Crate"),
                                           engine::Vec3(1.0f, 0, 0.3f), engine::QuatIdentity());
  engine::GameObject& pickup = s.Instantiate(*engine::PrefabCatalogue::Find("Farsight"),
                                             engine::Vec3(1.6f, 0, 0.3f), engine::QuatIdentity());
  pickup.SetName("Farsight");
  int frame = 0;
  for (auto _ : state) {
    r.Steer(frame);
    if (frame % 60 == 0) {
      prop.SetActive(!prop.activeSelf());
      pickup.SetActive(!pickup.activeSelf());
    }
    ++frame;
    r.p.Frames(1);
  }
  benchmark::DoNotOptimize(r.p.position());
}
BENCHMARK(BM_PlayerFrameWithPhysics);

}  // namespace
