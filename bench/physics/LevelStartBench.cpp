// A level's start as the physics world sees it, without the game: a board
// of hexagonal rooms (floor hull, six sides each with a side trigger, a plain
// wall, a two-post door wall and a door trigger), about half the sides turned
// from wall to door while building, then the first step in which each shared
// edge's two side triggers enter and one side object is switched off from
// inside the report. Reports the build and the step separately.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kWidth = 2.08f;  // across flat sides
constexpr int kFloorLayer = 8, kWallLayer = 9, kSideLayer = 10, kDoorTriggerLayer = 12;

// Switches off the other side of its edge (the later-built one).
class EdgeMerge : public engine::Component {
 public:
  explicit EdgeMerge(int id) : id_(id) {}
  int id() const { return id_; }

 protected:
  void OnTriggerEnter(engine::Collider& other) override {
    if (auto* side = other.gameObject().GetComponent<EdgeMerge>()) {
      if (side->id_ > id_) other.gameObject().SetActive(false);
      else gameObject().SetActive(false);
    }
  }

 private:
  int id_;
};

std::vector<Vec3> FloorHull() {
  const float r = kWidth / std::sqrt(3.0f);
  std::vector<Vec3> v;
  for (int i = 0; i < 6; ++i) {
    const float a = float(i) * 60.0f * engine::kDeg2Rad;
    for (float y : {0.0f, -0.3f}) v.emplace_back(std::sin(a) * r, y, std::cos(a) * r);
  }
  return v;
}

GameObject& Child(GameObject& parent, const char* name, Vec3 local, int layer) {
  GameObject& go = parent.scene().CreateObject(name, &parent.transform());
  go.transform().SetLocalPosition(local);
  go.SetLayer(layer);
  return go;
}

void BuildBoard(engine::Scene& scene, int rows, int columns, std::mt19937& rng) {
  const float dz = kWidth * std::sqrt(3.0f) / 2;
  int id = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      engine::Scene::Batch batch(scene);
      GameObject& room = scene.CreateObject("Room");
      room.SetLayer(kFloorLayer);
      room.transform().SetPosition(Vec3(float(column) * kWidth + (row % 2 ? kWidth / 2 : 0), 0, float(row) * dz));
      room.AddComponent<engine::MeshCollider>(FloorHull(), std::vector<std::uint32_t>{}, true);
      for (int k = 0; k < 6; ++k) {
        const float yaw = 30.0f + 60.0f * float(k);
        const engine::Quat q = engine::AngleAxis(yaw, Vec3(0, 1, 0));
        GameObject& side = scene.CreateObject("Side", &room.transform());
        side.SetLayer(kSideLayer);
        side.transform().SetLocalPositionAndRotation(q * Vec3(0, 0, kWidth / 2) + Vec3(0, 1, 0), q);
        side.AddComponent<EdgeMerge>(id++);
        side.AddComponent<engine::BoxCollider>(Vec3(0.5f, 0.4f, 0.1f), Vec3(0, -0.5f, 0), true);
        GameObject& plain = Child(side, "PlainWall", Vec3(0, -1, 0), kWallLayer);
        plain.AddComponent<engine::BoxCollider>(Vec3(1.2f, 1, 0.2f), Vec3(0, 0.5f, 0));
        GameObject& door = Child(side, "DoorWall", Vec3(0, -1, 0), kWallLayer);
        door.SetActive(false);
        door.AddComponent<engine::BoxCollider>(Vec3(0.14f, 1, 0.2f), Vec3(-0.53f, 0.5f, 0));
        door.AddComponent<engine::BoxCollider>(Vec3(0.14f, 1, 0.2f), Vec3(0.53f, 0.5f, 0));
        GameObject& trigger = Child(door, "DoorTrigger", Vec3(0), kDoorTriggerLayer);
        trigger.AddComponent<engine::BoxCollider>(Vec3(0.92f, 1.2f, 1.6f), Vec3(0, 0.6f, 0), true);
        if (rng() % 2) {
          plain.SetActive(false);
          door.SetActive(true);
        }
      }
    }
  }
}

void BM_PhysicsMazeStart(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto [a, b] : {std::pair{10, 8}, {10, 9}, {12, 8}, {12, 9}, {12, 10}, {12, 12}}) {
    engine::Physics::IgnoreLayerCollision(a, b);
  }
  double buildSeconds = 0, stepSeconds = 0;
  std::size_t colliders = 0;
  for (auto _ : state) {
    engine::Time::Reset();
    auto scene = std::make_unique<engine::Scene>("Bench");
    std::mt19937 rng(5);
    const auto t0 = std::chrono::steady_clock::now();
    BuildBoard(*scene, n, n, rng);
    engine::PhysicsWorld& world = scene->GetSystem<engine::PhysicsWorld>();
    const auto t1 = std::chrono::steady_clock::now();
    world.PhysicsStep(0.02f);
    const auto t2 = std::chrono::steady_clock::now();
    buildSeconds += std::chrono::duration<double>(t1 - t0).count();
    stepSeconds += std::chrono::duration<double>(t2 - t1).count();
    colliders = world.colliderCount();
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  engine::Physics::ResetLayerCollisions();
  const double iterations = double(state.iterations());
  state.counters["build_ms"] = 1e3 * buildSeconds / iterations;
  state.counters["step_ms"] = 1e3 * stepSeconds / iterations;
  state.counters["colliders_after"] = double(colliders);
}
BENCHMARK(BM_PhysicsMazeStart)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
