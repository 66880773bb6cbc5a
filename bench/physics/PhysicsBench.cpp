// Physics costs on a scene like a real level: a 20 x 20 maze of hexagonal
// rooms (2.08 across the flat sides), six walls per room as boxes, each wall
// carrying a trigger volume that overlaps the neighbouring room's wall, a
// floor mesh, and 50 character capsules.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace {

using engine::Vec3;

constexpr int kColumns = 20;
constexpr int kRows = 20;
constexpr float kWidth = 2.08f;  // across flat sides
constexpr int kWallLayer = 8;
constexpr int kCharacterLayer = 11;
constexpr int kCharacters = 50;

struct Maze {
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>("Bench");
  engine::PhysicsWorld* world = nullptr;
  std::vector<Vec3> roomCentres;
  std::vector<engine::CharacterController*> characters;
  std::vector<Vec3> homes;
};

Vec3 RoomCentre(int column, int row) {
  const float dx = kWidth;
  const float dz = kWidth * std::sqrt(3.0f) / 2;
  return Vec3(column * dx + (row % 2 ? dx / 2 : 0), 0, row * dz);
}

// True when the room at (column, row) has a neighbour on side k.
bool HasNeighbour(int column, int row, int k) {
  const bool odd = row % 2 != 0;
  switch (k) {
    case 3:
      return row > 0 && (odd || column > 0);
    case 4:
      return column > 0;
    case 5:
      return row + 1 < kRows && (odd || column > 0);
    default:
      return false;
  }
}

// With `merged`, each shared edge keeps one wall, as the game leaves it after
// the first step (the other room's side on that edge is switched off).
Maze Build(bool merged) {
  engine::Time::Reset();
  Maze m;
  engine::Scene& scene = *m.scene;
  const float side = kWidth / std::sqrt(3.0f);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Vec3 c = RoomCentre(column, row);
      m.roomCentres.push_back(c);
      engine::GameObject& room = scene.CreateObject("Room");
      room.transform().SetPosition(c);
      for (int k = 0; k < 6; ++k) {
        // Side k faces the neighbour k: 0 up-right, 1 right, ... clockwise from above.
        const float angle = 30.0f + 60.0f * k;  // degrees from +z toward +x
        const Vec3 dir(std::sin(angle * engine::kDeg2Rad), 0, std::cos(angle * engine::kDeg2Rad));
        engine::GameObject& wall = scene.CreateObject("Wall", &room.transform());
        wall.SetLayer(kWallLayer);
        wall.transform().SetLocalPositionAndRotation(dir * (kWidth / 2) + Vec3(0, 1, 0),
                                                     engine::Euler(0, angle, 0));
        wall.AddComponent<engine::BoxCollider>(Vec3(side, 2, 0.1f));
        wall.AddComponent<engine::BoxCollider>(Vec3(side * 0.8f, 1.6f, 0.3f), Vec3(0), true);
        if (merged && HasNeighbour(column, row, k)) wall.SetActive(false);
      }
    }
  }
  const Vec3 far = RoomCentre(kColumns, kRows) + Vec3(4, 0, 4);
  engine::GameObject& floor = scene.CreateObject("Floor");
  floor.AddComponent<engine::MeshCollider>(
      std::vector<Vec3>{{-4, 0, -4}, {far.x, 0, -4}, {far.x, 0, far.z}, {-4, 0, far.z}},
      std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
  std::mt19937 rng(7);
  for (int i = 0; i < kCharacters; ++i) {
    const Vec3 home = m.roomCentres[rng() % m.roomCentres.size()] + Vec3(0, 0.02f, 0);
    engine::GameObject& npc = scene.CreateObject("Npc");
    npc.SetLayer(kCharacterLayer);
    npc.transform().SetPosition(home);
    m.characters.push_back(
        &npc.AddComponent<engine::CharacterController>(0.3f, 1.8f, Vec3(0, 0.9f, 0)));
    m.homes.push_back(home);
  }
  m.world = &scene.GetSystem<engine::PhysicsWorld>();
  m.world->PhysicsStep(0.02f);  // first step: every wall pair enters
  m.world->PhysicsStep(0.02f);
  return m;
}

Maze& BuildMaze(bool merged = false) {
  static Maze whole = Build(false);
  static Maze half = Build(true);
  return merged ? half : whole;
}

struct Ray {
  Vec3 origin;
  Vec3 direction;
};

std::vector<Ray> Rays(const Maze& m) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> angle(0, 360), offset(-0.5f, 0.5f), pitch(-0.05f, 0.05f);
  std::vector<Ray> rays;
  for (int i = 0; i < 1024; ++i) {
    const Vec3 c = m.roomCentres[rng() % m.roomCentres.size()];
    const float a = angle(rng) * engine::kDeg2Rad;
    rays.push_back(
        {c + Vec3(offset(rng), 1.2f, offset(rng)), Vec3(std::sin(a), pitch(rng), std::cos(a))});
  }
  return rays;
}

// A sight ray of length 25 from a random point of a room in a random
// direction, against walls and characters.
void BM_PhysicsRaycast25(benchmark::State& state) {
  Maze& m = BuildMaze();
  const std::vector<Ray> rays = Rays(m);
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 1023];
    auto hit = m.world->Raycast(r.origin, r.direction, 25, engine::kAllLayers);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast25);

// The same rays where the walls are masked out: each runs its full length.
void BM_PhysicsRaycast25CharactersOnly(benchmark::State& state) {
  Maze& m = BuildMaze();
  const std::vector<Ray> rays = Rays(m);
  std::size_t i = 0;
  for (auto _ : state) {
    const Ray& r = rays[i++ & 1023];
    benchmark::DoNotOptimize(m.world->Raycast(r.origin, r.direction, 25, 1u << kCharacterLayer));
  }
}
BENCHMARK(BM_PhysicsRaycast25CharactersOnly);

// Sphere queries of radius 6 around the rooms' centres on the layers of `mask`.
void OverlapSpheres(benchmark::State& state, std::uint32_t mask) {
  Maze& m = BuildMaze();
  std::vector<engine::Collider*> out;
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    out.clear();
    m.world->OverlapSphere(m.roomCentres[(i++ * 37) % m.roomCentres.size()], 6, mask,
                           engine::QueryTriggers::Ignore, out);
    found += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = double(found) / double(state.iterations());
}

// A guard's search for the player: radius 6 on the character layer.
void BM_PhysicsOverlapSphere6(benchmark::State& state) {
  OverlapSpheres(state, 1u << kCharacterLayer);
}
BENCHMARK(BM_PhysicsOverlapSphere6);

// Radius 6 on every layer: walls included (a list of about 150 colliders).
void BM_PhysicsOverlapSphere6AllLayers(benchmark::State& state) {
  OverlapSpheres(state, engine::kAllLayers);
}
BENCHMARK(BM_PhysicsOverlapSphere6AllLayers);

// Steps with the 50 capsules moved each time, as navigation moves them.
void MovingSteps(benchmark::State& state, Maze& m) {
  std::size_t t = 0;
  for (auto _ : state) {
    ++t;
    for (std::size_t i = 0; i < m.characters.size(); ++i) {
      const float a = 0.05f * float(t) + float(i);
      m.characters[i]->transform().SetPosition(m.homes[i] +
                                               0.6f * Vec3(std::sin(a), 0, std::cos(a)));
    }
    m.world->PhysicsStep(0.02f);
  }
  state.counters["pairs"] = double(m.world->overlapCount());
  state.counters["colliders"] = double(m.world->colliderCount());
}

// One physics step with the trigger bookkeeping of the whole maze before
// any wall merged: about 3,400 wall pairs stay overlapping and report.
void BM_PhysicsStep(benchmark::State& state) {
  MovingSteps(state, BuildMaze());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// The same step once the walls have merged: one wall per shared edge.
void BM_PhysicsStepMergedMaze(benchmark::State& state) {
  MovingSteps(state, BuildMaze(true));
}
BENCHMARK(BM_PhysicsStepMergedMaze)->Unit(benchmark::kMicrosecond);

// A step where nothing moved.
void BM_PhysicsStepIdle(benchmark::State& state) {
  Maze& m = BuildMaze();
  for (auto _ : state) m.world->PhysicsStep(0.02f);
}
BENCHMARK(BM_PhysicsStepIdle)->Unit(benchmark::kMicrosecond);

// One CharacterController.Move of a frame's walk (0.08 units) with gravity,
// in a room, sliding along its walls.
void BM_PhysicsCharacterMove(benchmark::State& state) {
  Maze& m = BuildMaze();
  engine::CharacterController& cc = *m.characters[0];
  std::size_t t = 0;
  for (auto _ : state) {
    const float a = 0.3f * float(++t);
    cc.Move(Vec3(0.08f * std::sin(a), -0.01f, 0.08f * std::cos(a)));
  }
  cc.transform().SetPosition(m.homes[0]);
}
BENCHMARK(BM_PhysicsCharacterMove);

}  // namespace

namespace {

// A level's start: the whole maze built and its first physics step, in which
// every overlapping wall pair enters.
void BM_PhysicsBuildAndFirstStep(benchmark::State& state) {
  for (auto _ : state) {
    Maze m = Build(false);
    benchmark::DoNotOptimize(m.world->overlapCount());
    state.PauseTiming();
    m.scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PhysicsBuildAndFirstStep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
