/*
 * Builds the meshes of the boss arena, its bridge, the trigger pad and the strike markers, and
 * registers their builders by name. Each builder fills a MeshBuilder slot by slot, and the order
 * of its BeginSlot calls decides which material a part gets. ArenaFloorHull repeats the floor
 * mesh's corner layout for the collider, so the two must change together.
 */
#include "game/models/BossModels.hpp"

#include <cmath>

#include "engine/render/Mesh.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "game/data/BossData.hpp"
#include "game/models/ModelShapes.hpp"

namespace game {

namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::Vec3;

MeshData ArenaFloor(const BossArenaData& a) {
  MeshBuilder b("BossArenaFloor");
  b.BeginSlot();  // 0: stone
  b.AddPrism({0, 0, 0}, kArenaFloorSides, a.floorRadius, -kArenaFloorDepth, 0, kArenaFloorTurn);
  b.BeginSlot();  // 1: inlay, a ring and a cross of lines
  b.AddPrism({0, 0, 0}, 24, a.wallRadius * 0.62f, 0, 0.012f, 0, true);
  b.AddPrism({0, 0, 0}, 24, a.wallRadius * 0.52f, 0.012f, 0.02f, 0, true);
  return b.Build();
}

// One segment of the ring: a stone block with spikes along its top.
MeshData ArenaWall(const BossArenaData& a) {
  const float length = ArenaWallLength(a) * 1.02f;  // the blocks meet without a crack
  MeshBuilder b("BossArenaWall");
  b.BeginSlot();  // 0: stone
  b.AddBox({0, a.wallHeight * 0.5f, 0}, {length, a.wallHeight, a.wallThickness});
  b.AddBox({0, a.wallHeight * 0.08f, 0},
           {length * 1.04f, a.wallHeight * 0.16f, a.wallThickness * 1.3f});
  b.BeginSlot();  // 1: spikes
  // The offsets are shares of the block's length, and the top radius of 0 brings each spike to a
  // point.
  for (float x : {-0.3f, 0.0f, 0.3f})
    b.AddFrustum({x * length, a.wallHeight, 0}, a.wallThickness * 0.35f, 0, 0.22f, 4);
  return b.Build();
}

MeshData Bridge(float length) {
  MeshBuilder b("BossBridge");
  b.BeginSlot();
  // Planks 0.16 long start every 0.19, leaving gaps of 0.03. A length of 1 gives six planks, the
  // last from 0.95 to 1.11, so the end can be overrun by less than 0.16.
  for (int i = 0; 0.19f * float(i) < length; ++i)
    b.AddBox({0.19f * float(i) + 0.08f, -0.04f, 0}, {0.16f, 0.06f, 1.0f});
  b.AddBox({length * 0.5f, -0.1f, -0.46f}, {length, 0.06f, 0.08f});
  b.AddBox({length * 0.5f, -0.1f, 0.46f}, {length, 0.06f, 0.08f});
  return b.Build();
}

MeshData TriggerPad() {
  MeshBuilder b("BossTriggerPad");
  b.BeginSlot();  // 0: plate
  b.AddPrism({0, 0, 0}, 6, 0.45f, 0, 0.03f, 30);
  b.BeginSlot();  // 1: glowing mark, a ring round a crossed pair of bars
  b.AddPrism({0, 0, 0}, 6, 0.36f, 0.03f, 0.045f, 30);
  b.SetTransform(Turn({0, 0.05f, 0}, 45, {0, 1, 0}));
  b.AddBox({0, 0, 0}, {0.5f, 0.02f, 0.08f});
  b.AddBox({0, 0, 0}, {0.08f, 0.02f, 0.5f});
  return b.Build();
}

MeshData AttackZone() {
  MeshBuilder b("BossAttackZone");
  b.BeginSlot();
  b.AddBox({0, 0.01f, 0.5f}, {1, 0.01f, 1});
  // An arrow head at the far end shows the thrust's way.
  b.AddTriangle({-0.7f, 0.02f, 0.8f}, {0, 0.02f, 1.15f}, {0.7f, 0.02f, 0.8f});
  return b.Build();
}

MeshData SmashZone() {
  MeshBuilder b("BossSmashZone");
  b.BeginSlot();
  b.AddPrism({0, 0, 0}, 32, 1, 0.005f, 0.015f);
  b.AddPrism({0, 0, 0}, 32, 1.06f, 0.0f, 0.02f);
  return b.Build();
}

}  // namespace

std::vector<Vec3> ArenaFloorHull(float radius) {
  std::vector<Vec3> hull;
  for (int i = 0; i < kArenaFloorSides; ++i) {
    // As MeshBuilder::AddPrism lays its corners out.
    const float a = (kArenaFloorTurn + 360.0f * float(i) / kArenaFloorSides) * engine::kDeg2Rad;
    // Angles run from +z towards +x. With a turn of 15 degrees, corners fall at 75 and 105, so a
    // flat side faces +x at 90.
    const Vec3 rim(std::sin(a) * radius, 0, std::cos(a) * radius);
    hull.push_back(rim);
    hull.push_back(rim - Vec3(0, kArenaFloorDepth, 0));
  }
  return hull;
}

float ArenaWallLength(const BossArenaData& a) {
  // A radius of 5 with 12 walls gives 10 * sin(15 degrees), about 2.59. The count must not be 0,
  // which would give NaN.
  return 2 * a.wallRadius * std::sin(engine::kPi / float(a.walls));
}

void RegisterBossModels(const BossArenaData& arena, float bridgeLength) {
  // The builders capture their own copy, so they can run after the caller's reference has ended.
  // NamedModel holds a plain function pointer, which a capturing lambda can't convert to, so these
  // three register directly.
  const BossArenaData a = arena;
  engine::MeshCatalogue::Register("BossArenaFloor", [a] { return ArenaFloor(a); });
  engine::MeshCatalogue::Register("BossArenaWall", [a] { return ArenaWall(a); });
  engine::MeshCatalogue::Register("BossBridge", [bridgeLength] { return Bridge(bridgeLength); });
  RegisterModels({{"BossTriggerPad", TriggerPad},
                  {"BossAttackZone", AttackZone},
                  {"BossSmashZone", SmashZone}});
}

}  // namespace game
