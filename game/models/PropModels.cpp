/*
 * Builds the level props, the exit arrow and the gallery floor from simple shapes, then registers
 * each builder function under its name. Most props stand on or near y = 0, and parts that touch
 * overlap slightly or differ a little in depth.
 */
#include "game/models/PropModels.hpp"

#include <cmath>
#include <vector>

#include "engine/render/MeshBuilder.hpp"
#include "game/models/ModelShapes.hpp"

namespace game {

namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::Vec3;

MeshData Money() {
  MeshBuilder b("Money");
  b.BeginSlot();  // notes
  b.AddBox({0, 0.05f, 0}, {0.3f, 0.1f, 0.16f});
  b.SetTransform(Turn({0.02f, 0.12f, 0.01f}, 14, {0, 1, 0}));
  b.AddBox({0, 0, 0}, {0.3f, 0.04f, 0.16f});
  b.BeginSlot();  // band and coins
  b.ResetTransform();
  // The band spans y from -0.005 to 0.145 and is 0.01 deeper than the notes, so it wraps the
  // stack, whose top is at 0.14.
  b.AddBox({0, 0.07f, 0}, {0.06f, 0.15f, 0.17f});
  b.AddPrism({0.22f, 0, 0.06f}, 8, 0.07f, 0.0f, 0.03f);
  b.AddPrism({0.22f, 0, 0.06f}, 8, 0.07f, 0.035f, 0.065f, 10);
  return b.Build();
}

MeshData Crate() {
  MeshBuilder b("Crate");
  b.BeginSlot();  // planks
  b.AddBox({0, 0.22f, 0}, {0.42f, 0.42f, 0.42f});
  b.BeginSlot();  // frame
  for (float y : {0.03f, 0.41f}) {
    b.AddBox({0, y, 0.215f}, {0.46f, 0.07f, 0.02f});
    b.AddBox({0, y, -0.215f}, {0.46f, 0.07f, 0.02f});
    b.AddBox({0.215f, y, 0}, {0.02f, 0.07f, 0.46f});
    b.AddBox({-0.215f, y, 0}, {0.02f, 0.07f, 0.46f});
  }
  // The braces' outer faces lie at 0.216 + 0.01 = 0.226, just in front of the frame's 0.225, so
  // the overlapping surfaces do not flicker.
  b.SetTransform(Turn({0, 0.22f, 0.216f}, 45, {0, 0, 1}));
  b.AddBox({0, 0, 0}, {0.5f, 0.06f, 0.02f});
  b.SetTransform(Turn({0.216f, 0.22f, 0}, 45, {1, 0, 0}));
  b.AddBox({0, 0, 0}, {0.02f, 0.06f, 0.5f});
  return b.Build();
}

MeshData Barrel() {
  MeshBuilder b("Barrel");
  b.BeginSlot();  // staves
  b.AddFrustum({0, 0, 0}, 0.17f, 0.2f, 0.25f, 10);
  b.AddFrustum({0, 0.25f, 0}, 0.2f, 0.17f, 0.25f, 10);
  b.BeginSlot();  // hoops
  // At y = 0.1 the staves are 0.17 + 0.03 * 0.4 = 0.182 wide in radius, so a hoop of 0.185 stays
  // outside them.
  b.AddPrism({0, 0, 0}, 10, 0.185f, 0.06f, 0.1f, 18);
  b.AddPrism({0, 0, 0}, 10, 0.185f, 0.4f, 0.44f, 18);
  return b.Build();
}

MeshData Plant() {
  MeshBuilder b("Plant");
  b.BeginSlot();  // leaves
  b.AddSphere({0, 0.42f, 0}, 0.16f, 0);
  for (int i = 0; i < 5; ++i) {
    // Five leaves 72 degrees apart, starting at 15: 15, 87, 159, 231 and 303.
    const float a = 72.0f * float(i) + 15.0f;
    b.SetTransform(Turn({0, 0.26f, 0}, a, {0, 1, 0}) *
                   Turn({0, 0, 0}, 48, {1, 0, 0}, {0.5f, 1.0f, 0.18f}));
    // Centre height and radius are both 0.17, so the leaf's lower end sits on the pivot and the
    // tilt swings it out from the pot's rim.
    b.AddSphere({0, 0.17f, 0}, 0.17f, 0);
  }
  b.BeginSlot();  // pot
  b.ResetTransform();
  b.AddFrustum({0, 0, 0}, 0.13f, 0.17f, 0.24f, 8);
  b.AddPrism({0, 0, 0}, 8, 0.185f, 0.2f, 0.26f, 22.5f);
  return b.Build();
}

// The model gallery's stand: a slab 12 x 7 units with its top at y = 0.
MeshData GalleryFloor() {
  MeshBuilder b("GalleryFloor");
  b.BeginSlot();
  // The box is centred half its thickness down: -0.05 + 0.05 puts the top at 0.
  b.AddBox({0, -0.05f, 0}, {13, 0.1f, 8});
  return b.Build();
}

MeshData ExitArrow() {
  MeshBuilder b("ExitArrow");
  b.BeginSlot();
  Extrude(b, {{-0.09f, -0.3f}, {-0.09f, 0.05f}, {0.09f, 0.05f}, {0.09f, -0.3f}}, 0.0f, 0.06f);
  // The head starts at 0.02 while the shaft runs to 0.05, so the two pieces join without a gap.
  Extrude(b, {{-0.24f, 0.02f}, {0.0f, 0.36f}, {0.24f, 0.02f}}, 0.0f, 0.06f);
  return b.Build();
}

}  // namespace

void RegisterPropModels() {
  RegisterModels({{"Money", Money},
                  {"Crate", Crate},
                  {"Barrel", Barrel},
                  {"Plant", Plant},
                  {"ExitArrow", ExitArrow},
                  {"GalleryFloor", GalleryFloor}});
}

}  // namespace game
