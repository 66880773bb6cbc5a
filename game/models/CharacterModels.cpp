/*
 * Builds the body parts, headgear, gear and markers of the characters from boxes, prisms, spheres
 * and frustums. Torso, Head and Limb are shared shapes that take their sizes from the registration
 * list at the end, while the other builders have fixed sizes. Each part is modelled about its own
 * origin with the front towards +z, and neighbouring pieces overlap so that no cracks show. A
 * transform set on the builder applies to the shapes added after it, so it is reset or replaced
 * before untilted pieces follow.
 */
#include "game/models/CharacterModels.hpp"

#include <cmath>
#include <vector>

#include "engine/render/MeshBuilder.hpp"
#include "game/models/ModelShapes.hpp"

namespace game {

// Parts are posed by CharacterRig; each part's origin is its joint.
namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::Vec3;

MeshData Torso(const char* name, float width, float height, bool bulky) {
  MeshBuilder b(name);
  b.BeginSlot();  // 0: clothes
  // The turn of 22.5 degrees puts a flat side of the octagon, not a corner, to the front, where
  // the badge sits.
  b.AddPrism({0, 0, 0}, 8, width * 0.5f, 0.0f, height, 22.5f);
  if (bulky) b.AddBox({0, height * 0.82f, 0}, {width * 1.25f, height * 0.3f, width * 0.75f});
  b.BeginSlot();  // 1: accent (belt, badge)
  // The belt's radius is 0.02 of the width larger than the clothes, so it stands out instead of
  // sharing their surface.
  b.AddPrism({0, 0, 0}, 8, width * 0.52f, height * 0.08f, height * 0.22f, 22.5f);
  b.AddBox({0, height * 0.62f, width * 0.46f}, {width * 0.28f, width * 0.28f, 0.03f});
  return b.Build();
}

MeshData Head(const char* name, float r) {
  MeshBuilder b(name);
  b.BeginSlot();  // 0: skin
  // Centred one radius up, so the sphere's lowest point rests on the neck joint at the origin.
  b.AddSphere({0, r, 0}, r, 1);
  b.BeginSlot();  // 1: eyes
  // The eyes reach 0.96 r forward, while the sphere's surface at that spot is at about 0.92 r, so
  // they stand out slightly. Moving them back would sink them into the head.
  b.AddBox({-r * 0.38f, r * 1.1f, r * 0.9f}, {r * 0.2f, r * 0.32f, r * 0.12f});
  b.AddBox({r * 0.38f, r * 1.1f, r * 0.9f}, {r * 0.2f, r * 0.32f, r * 0.12f});
  return b.Build();
}

// An arm or a leg hanging from its joint along -y: the sleeve or the
// trouser leg (slot 0), then the hand or the shoe (slot 1).
MeshData Limb(const char* name, float length, float thickness, bool leg) {
  MeshBuilder b(name);
  b.BeginSlot();
  if (leg) {
    b.AddBox({0, -length * 0.45f, 0}, {thickness, length * 0.9f, thickness});
    b.BeginSlot();
    // The shoe spans 0.87 to 1.01 of the length, overlapping the trouser leg, which ends at 0.9.
    // Its shift along +z makes the toe stick out further than the heel.
    b.AddBox({0, -length * 0.94f, thickness * 0.18f},
             {thickness * 1.1f, length * 0.14f, thickness * 1.45f});
  } else {
    b.AddBox({0, -length * 0.4f, 0}, {thickness, length * 0.8f, thickness});
    b.BeginSlot();
    // The hand's centre lies 0.88 of the length down, so its top sinks into the sleeve that ends
    // at 0.8.
    b.AddSphere({0, -length * 0.88f, 0}, thickness * 0.62f, 0);
  }
  return b.Build();
}

MeshData PlayerCap() {
  MeshBuilder b("PlayerCap");
  b.BeginSlot();
  b.AddFrustum({0, 0, 0}, 0.175f, 0.12f, 0.09f, 8);
  b.AddBox({0, 0.012f, 0.16f}, {0.22f, 0.025f, 0.14f});
  b.AddBox({0, 0.1f, 0}, {0.04f, 0.03f, 0.04f});
  return b.Build();
}

MeshData ChefHat() {
  MeshBuilder b("ChefHat");
  b.BeginSlot();
  b.AddPrism({0, 0, 0}, 8, 0.15f, 0.0f, 0.12f, 22.5f);
  // The large puff reaches down to 0.06, inside the band that ends at 0.12, and the two smaller
  // ones are set unevenly to break its outline.
  b.AddSphere({0, 0.2f, 0}, 0.14f, 1);
  b.AddSphere({0.08f, 0.17f, 0.04f}, 0.1f, 0);
  b.AddSphere({-0.08f, 0.17f, -0.03f}, 0.1f, 0);
  return b.Build();
}

MeshData NinjaBand() {
  MeshBuilder b("NinjaBand");
  b.BeginSlot();
  b.AddPrism({0, 0, 0}, 8, 0.168f, -0.02f, 0.04f, 22.5f, false);
  b.SetTransform(Turn({0, 0.01f, -0.16f}, -30, {1, 0, 0}));
  b.AddBox({0.04f, -0.06f, -0.03f}, {0.035f, 0.14f, 0.02f});
  b.AddBox({-0.03f, -0.07f, -0.02f}, {0.035f, 0.16f, 0.02f});
  return b.Build();
}

MeshData RobotAntenna() {
  MeshBuilder b("RobotAntenna");
  b.BeginSlot();
  b.AddBox({0, -0.02f, 0}, {0.36f, 0.08f, 0.36f});
  b.AddPrism({0, 0, 0}, 4, 0.015f, 0.0f, 0.16f, 45);
  // The ball spans 0.14 to 0.22 and so swallows the mast's tip at 0.16.
  b.AddSphere({0, 0.18f, 0}, 0.04f, 0);
  b.AddBox({-0.19f, -0.1f, 0}, {0.05f, 0.08f, 0.08f});
  b.AddBox({0.19f, -0.1f, 0}, {0.05f, 0.08f, 0.08f});
  return b.Build();
}

MeshData PirateHat() {
  MeshBuilder b("PirateHat");
  b.BeginSlot();
  b.AddFrustum({0, 0, 0}, 0.17f, 0.13f, 0.1f, 8);
  // Three brim walls turned up into a tricorn, a corner to the front so that
  // the face shows.
  for (int i = 0; i < 3; ++i) {
    // The walls face 60, 180 and 300 degrees from +z, which leaves the corners between them at 0,
    // 120 and 240. For i = 1 the wall stands at z = -0.15, square across the back.
    const float a = 60.0f + 120.0f * float(i);
    const float r = a * engine::kDeg2Rad;
    b.SetTransform(Turn({std::sin(r) * 0.15f, 0.05f, std::cos(r) * 0.15f}, a, {0, 1, 0}));
    b.AddBox({0, 0, 0}, {0.3f, 0.09f, 0.03f});
  }
  b.ResetTransform();
  return b.Build();
}

MeshData CowboyHat() {
  MeshBuilder b("CowboyHat");
  b.BeginSlot();
  b.AddPrism({0, 0.03f, 0}, 12, 0.25f, 0.0f, 0.02f, 15);
  for (float side : {-1.0f, 1.0f}) {  // the brim's curled sides
    b.AddBox({side * 0.23f, 0.07f, 0}, {0.04f, 0.06f, 0.22f});
  }
  b.AddFrustum({0, 0.03f, 0}, 0.15f, 0.12f, 0.14f, 8);
  b.AddBox({0, 0.17f, 0}, {0.2f, 0.03f, 0.08f});
  return b.Build();
}

// An open-faced helmet round the head with a plume on top.
MeshData KnightHelmet() {
  MeshBuilder b("KnightHelmet");
  b.BeginSlot();
  b.AddSphere({0, -0.06f, -0.03f}, 0.18f, 1);
  for (float side : {-1.0f, 1.0f}) b.AddBox({side * 0.15f, -0.15f, 0.04f}, {0.04f, 0.14f, 0.14f});
  b.AddBox({0, -0.07f, 0.16f}, {0.03f, 0.1f, 0.03f});  // nose guard
  b.AddBox({0, 0.14f, -0.04f}, {0.04f, 0.1f, 0.22f});  // plume
  b.AddBox({0, 0.2f, -0.1f}, {0.035f, 0.08f, 0.12f});
  return b.Build();
}

MeshData WizardHat() {
  MeshBuilder b("WizardHat");
  b.BeginSlot();
  b.AddPrism({0, 0, 0}, 12, 0.26f, -0.01f, 0.015f, 15);
  b.AddFrustum({0, 0, 0}, 0.15f, 0.07f, 0.24f, 8);
  // The tip starts where the lower cone ends, at height 0.24 with the same radius of 0.07, and the
  // turn about x leans it back towards -z. Change the three values together or the hat splits at
  // the bend.
  b.SetTransform(Turn({0, 0.24f, 0}, -25, {1, 0, 0}));
  b.AddFrustum({0, 0, 0}, 0.07f, 0.0f, 0.18f, 8);
  b.ResetTransform();
  return b.Build();
}

MeshData Backpack() {
  MeshBuilder b("Backpack");
  b.BeginSlot();
  b.AddBox({0, 0, 0}, {0.24f, 0.22f, 0.1f});
  b.AddBox({0, -0.05f, -0.06f}, {0.18f, 0.08f, 0.04f});
  return b.Build();
}

MeshData GuardHelmet() {
  MeshBuilder b("GuardHelmet");
  b.BeginSlot();  // 0: shell
  b.AddFrustum({0, 0, 0}, 0.2f, 0.14f, 0.14f, 8);
  b.AddBox({0, 0.01f, 0.16f}, {0.3f, 0.03f, 0.12f});
  b.BeginSlot();  // 1: badge
  b.AddBox({0, 0.08f, 0.175f}, {0.07f, 0.07f, 0.03f});
  return b.Build();
}

MeshData GuardBaton() {
  MeshBuilder b("GuardBaton");
  b.BeginSlot();
  // Hangs down from the origin, where the hand holds it, with the side grip below pointing
  // forward.
  b.AddPrism({0, 0, 0}, 6, 0.03f, -0.32f, 0.0f);
  b.AddBox({0, -0.09f, 0.04f}, {0.03f, 0.03f, 0.08f});
  return b.Build();
}

// A flat fan of unit radius with a 45-degree half angle along +z, lying just
// above the floor. Scale x by tan(half angle) and z by the sight distance.
MeshData VisionCone() {
  MeshBuilder b("VisionCone");
  b.BeginSlot();
  const int steps = 8;
  const float y = 0.0f;
  for (int i = 0; i < steps; ++i) {
    // Eight steps of 11.25 degrees, where each triangle's second angle is the next one's first, so
    // the fan has no gaps. The rim bends back from z = 1 in the middle, through about 0.956 at
    // 22.5 degrees, to 0.85 at 45.
    const float a0 = (-45.0f + 90.0f * float(i) / steps) * engine::kDeg2Rad;
    const float a1 = (-45.0f + 90.0f * float(i + 1) / steps) * engine::kDeg2Rad;
    // Corners of a fan whose rim is a flattened arc reaching z = 1.
    const Vec3 p0(std::tan(a0), y, 1.0f - 0.15f * (1 - std::cos(a0 * 2)));
    const Vec3 p1(std::tan(a1), y, 1.0f - 0.15f * (1 - std::cos(a1 * 2)));
    b.AddTriangle({0, y, 0}, p0, p1);
  }
  return b.Build();
}

MeshData BallAndChain() {
  MeshBuilder b("BallAndChain");
  b.BeginSlot();  // 0: iron
  // The height equals the radius, so the ball rests on the ground at y = 0.
  b.AddSphere({0.0f, 0.11f, -0.42f}, 0.11f, 1);
  for (int i = 0; i < 4; ++i) {
    // Links 0.075 long are set 0.065 apart, from z = -0.08 to -0.275, so they overlap by 0.01.
    // Every second one is turned on its side, as in a real chain.
    const float t = float(i) / 4.0f;
    const Vec3 at(0.0f, 0.03f, -0.08f - t * 0.26f);
    b.SetTransform(Turn(at, i % 2 ? 90.0f : 0.0f, {0, 0, 1}));
    b.AddBox({0, 0, 0}, {0.05f, 0.025f, 0.075f});
  }
  b.ResetTransform();
  b.AddPrism({0, 0, 0}, 6, 0.07f, 0.0f, 0.05f);  // shackle round the ankle
  return b.Build();
}

MeshData BossSpikes() {
  MeshBuilder b("BossSpikes");
  b.BeginSlot();
  for (float side : {-1.0f, 1.0f}) {
    // The sign of the angle follows the side, so both shoulder spikes lean outwards.
    b.SetTransform(Turn({side * 0.25f, 0, 0}, side * -35.0f, {0, 0, 1}));
    b.AddFrustum({0, 0, 0}, 0.07f, 0.0f, 0.2f, 5);
  }
  b.ResetTransform();
  for (int i = 0; i < 5; ++i) {  // crown
    const float a = engine::kPi * 2 * float(i) / 5;
    // The crown's spikes start at 0.3, just inside the band added below, whose top is at 0.31.
    b.AddFrustum({std::sin(a) * 0.12f, 0.3f, std::cos(a) * 0.12f}, 0.045f, 0.0f, 0.1f, 4);
  }
  b.AddPrism({0, 0, 0}, 10, 0.15f, 0.26f, 0.31f);
  return b.Build();
}

// The boss's spiked gauntlet round its hand (slots: gauntlet, spikes).
MeshData BossFist() {
  MeshBuilder b("BossFist");
  b.BeginSlot();  // 0: gauntlet
  b.AddSphere({0, 0, 0}, 0.075f, 1);
  b.AddPrism({0, 0.05f, 0}, 8, 0.065f, 0, 0.06f, 22.5f);
  b.BeginSlot();  // 1: spikes on the knuckles and the cuff
  for (float x : {-0.04f, 0.0f, 0.04f}) b.AddFrustum({x, -0.02f, 0.06f}, 0.018f, 0, 0.05f, 4);
  // Frustums rise along +y, so half a turn about x makes this spike point down, ending 0.015
  // beyond the gauntlet's sphere.
  b.SetTransform(Turn({0, -0.03f, 0}, 180, {1, 0, 0}));
  b.AddFrustum({0, 0, 0}, 0.025f, 0, 0.06f, 4);
  return b.Build();
}

MeshData AlertMark() {
  MeshBuilder b("AlertMark");
  b.BeginSlot();
  // The stroke starts at 0.05 and the dot ends at 0.035, which leaves the gap that makes it read
  // as an exclamation mark.
  b.AddBox({0, 0.15f, 0}, {0.07f, 0.2f, 0.07f});
  b.AddBox({0, 0.0f, 0}, {0.07f, 0.07f, 0.07f});
  return b.Build();
}

}  // namespace

void RegisterCharacterModels() {
  // The lambdas capture nothing, so they convert to the function pointer that NamedModel stores.
  // Their sizes must stay constants written here.
  RegisterModels({
      {"CharacterTorso", [] { return Torso("CharacterTorso", 0.3f, 0.26f, false); }},
      {"GuardTorso", [] { return Torso("GuardTorso", 0.34f, 0.28f, true); }},
      {"CharacterHead", [] { return Head("CharacterHead", 0.16f); }},
      {"CharacterArm", [] { return Limb("CharacterArm", 0.24f, 0.075f, false); }},
      {"CharacterLeg", [] { return Limb("CharacterLeg", 0.2f, 0.095f, true); }},
      {"PlayerCap", PlayerCap},
      {"Backpack", Backpack},
      {"ChefHat", ChefHat},
      {"NinjaBand", NinjaBand},
      {"RobotAntenna", RobotAntenna},
      {"PirateHat", PirateHat},
      {"CowboyHat", CowboyHat},
      {"KnightHelmet", KnightHelmet},
      {"WizardHat", WizardHat},
      {"GuardHelmet", GuardHelmet},
      {"GuardBaton", GuardBaton},
      {"VisionCone", VisionCone},
      {"BallAndChain", BallAndChain},
      {"BossSpikes", BossSpikes},
      {"BossFist", BossFist},
      {"AlertMark", AlertMark},
  });
}

}  // namespace game
