#include "game/models/AddonModels.hpp"

#include <cmath>

#include "engine/render/MeshBuilder.hpp"
#include "game/models/ModelShapes.hpp"

namespace game {

namespace {

using engine::MeshBuilder;
using engine::MeshData;

// A right glove, fist forward (+z); mirror its x for the left.
MeshData BoxingGlove() {
  MeshBuilder b("BoxingGlove");
  b.BeginSlot();  // 0: glove
  b.AddSphere({0, 0, 0.03f}, 0.12f, 1);
  b.AddSphere({-0.08f, 0.03f, 0.05f}, 0.055f, 0);  // thumb
  b.BeginSlot();  // 1: cuff
  b.SetTransform(Turn({0, 0, -0.08f}, 90, {1, 0, 0}));
  b.AddPrism({0, 0, 0}, 8, 0.09f, -0.06f, 0.02f, 22.5f);
  return b.Build();
}

MeshData WaterGun() {
  MeshBuilder b("WaterGun");
  b.BeginSlot();  // 0: body
  b.AddBox({0, 0.03f, 0.08f}, {0.07f, 0.07f, 0.3f});
  b.AddBox({0, -0.06f, -0.02f}, {0.05f, 0.13f, 0.06f});  // grip
  b.AddBox({0, -0.02f, 0.06f}, {0.02f, 0.05f, 0.02f});   // trigger
  b.BeginSlot();  // 1: tank
  b.AddSphere({0, 0.12f, 0.02f}, 0.075f, 1);
  b.AddPrism({0, 0.07f, 0.02f}, 6, 0.03f, 0.0f, 0.04f);
  b.BeginSlot();  // 2: nozzle
  b.SetTransform(Turn({0, 0.03f, 0.23f}, 90, {1, 0, 0}));
  b.AddPrism({0, 0, 0}, 8, 0.03f, 0.0f, 0.07f, 22.5f);
  return b.Build();
}

// Clumps of leaves round the body from the ground to above the head.
MeshData BushCostume() {
  MeshBuilder b("BushCostume");
  b.BeginSlot();  // 0: leaves
  b.AddSphere({0, 0.42f, 0}, 0.36f, 1);
  b.AddSphere({0, 0.74f, 0.02f}, 0.24f, 1);
  b.BeginSlot();  // 1: darker leaves
  for (int i = 0; i < 6; ++i) {
    const float a = engine::kPi * 2 * float(i) / 6 + 0.4f;
    const float y = i % 2 ? 0.26f : 0.55f;
    b.AddSphere({std::sin(a) * 0.3f, y, std::cos(a) * 0.3f}, 0.16f, 0);
  }
  b.AddSphere({0.1f, 0.92f, -0.04f}, 0.11f, 0);
  return b.Build();
}

}  // namespace

void RegisterAddonModels() {
  RegisterModels({
      {"BoxingGlove", BoxingGlove},
      {"WaterGun", WaterGun},
      {"BushCostume", BushCostume},
  });
}

}  // namespace game
