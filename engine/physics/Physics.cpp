/*
 * Forwards scene queries to the scene's PhysicsWorld and answers with an empty result when the
 * scene has none. It also holds the layer table, shared by all scenes: one 32-bit row per layer,
 * kept symmetric because the writers set both rows of a pair. PhysicsWorld compares the table
 * version with the one it last saw, so code that alters the table must also raise the counter.
 */
#include "engine/physics/Physics.hpp"

#include <array>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

namespace {
// Bit b of g_ignore[a]: layers a and b ignore each other.
std::array<std::uint32_t, 32> g_ignore{};
// Starts at 1 while a world's own copy starts at 0, so a world's first step takes the table as
// changed.
std::uint64_t g_tableVersion = 1;

bool ValidLayer(int layer) {
  return layer >= 0 && layer < 32;
}
}  // namespace

std::optional<RaycastHit> Physics::Raycast(Scene& scene, Vec3 origin, Vec3 direction,
                                           float maxDistance, std::uint32_t layerMask,
                                           QueryTriggers triggers) {
  PhysicsWorld* world = scene.FindSystem<PhysicsWorld>();
  if (!world) return std::nullopt;
  return world->Raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Scene& scene, Vec3 centre, float radius,
                                              std::uint32_t layerMask, QueryTriggers triggers) {
  std::vector<Collider*> out;
  if (PhysicsWorld* world = scene.FindSystem<PhysicsWorld>())
    world->OverlapSphere(centre, radius, layerMask, triggers, out);
  return out;
}

void Physics::SyncTransforms(Scene& scene) {
  if (PhysicsWorld* world = scene.FindSystem<PhysicsWorld>()) world->SyncTransforms();
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Error("IgnoreLayerCollision: layers {} and {} must lie in 0..31", layerA, layerB);
    return;
  }
  // For layers 3 and 5, row 3 gets bit 5 (32) and row 5 gets bit 3 (8).
  const std::uint32_t bitA = 1u << layerA;
  const std::uint32_t bitB = 1u << layerB;
  const std::uint32_t before = g_ignore[layerA];
  if (ignore) {
    g_ignore[layerA] |= bitB;
    g_ignore[layerB] |= bitA;
  } else {
    g_ignore[layerA] &= ~bitB;
    g_ignore[layerB] &= ~bitA;
  }
  // Row A alone shows whether the pair changed, as the rows are symmetric. Repeating a setting
  // leaves the version alone and spares the worlds a full re-test.
  if (g_ignore[layerA] != before) ++g_tableVersion;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return (g_ignore[layerA] >> layerB) & 1u;
}

void Physics::ResetLayerCollisions() {
  g_ignore.fill(0);
  ++g_tableVersion;
}

std::uint64_t Physics::layerTableVersion() {
  return g_tableVersion;
}

}  // namespace engine
