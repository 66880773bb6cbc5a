/*
 * Builds the power-up pickups and their ring as small meshes out of boxes, frustums, spheres and
 * extruded outlines. Each builder function works on its own MeshBuilder, opens a slot per colour,
 * adds shapes under the current transform and returns the finished mesh. The registration at the
 * end hands the functions themselves to the catalogue, pairing them with the power-up names by
 * position, so both lists must keep the same order.
 */
#include "game/models/PickupModels.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <iterator>
#include <vector>

#include "engine/render/MeshBuilder.hpp"
#include "game/data/TemplateRoles.hpp"
#include "game/models/ModelShapes.hpp"

namespace game {

namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::Vec2;
using engine::Vec3;

// Any direction at right angles to the axis `d` (a unit axis vector).
Vec3 Perpendicular(Vec3 d) {
  // The y axis needs the z axis as its partner; x and z can both use y. So (0, 1, 0) gives (0, 0,
  // 1), and (1, 0, 0) gives (0, 1, 0).
  return std::abs(d.y) > 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
}
// About 0.4 units across, origin at the centre; slot 1 is the second colour.

MeshData Smasher() {
  MeshBuilder b("PickupSmasher");
  b.BeginSlot();  // head
  b.SetTransform(Turn({0, 0, 0}, 25, {0, 0, 1}));
  b.AddBox({0, 0.1f, 0}, {0.34f, 0.16f, 0.18f});
  b.AddBox({0.19f, 0.1f, 0}, {0.04f, 0.2f, 0.22f});
  b.AddBox({-0.19f, 0.1f, 0}, {0.04f, 0.2f, 0.22f});
  b.BeginSlot();  // handle
  b.AddBox({0, -0.08f, 0}, {0.06f, 0.32f, 0.06f});
  return b.Build();
}

MeshData Swiftness() {
  MeshBuilder b("PickupSwiftness");
  b.BeginSlot();  // bolt
  // The two outlines overlap between 0.02 and 0.04, so the bolt shows no gap where they meet.
  const std::vector<Vec2> upper = {{-0.02f, 0.22f}, {0.14f, 0.22f}, {0.06f, 0.02f}, {-0.1f, 0.02f}};
  const std::vector<Vec2> lower = {{-0.06f, 0.04f}, {0.1f, 0.04f}, {-0.04f, -0.24f}};
  b.SetTransform(Turn({0, 0, 0}, -90, {1, 0, 0}));  // stand the flat outline up
  Extrude(b, upper, -0.04f, 0.04f);
  Extrude(b, lower, -0.04f, 0.04f);
  b.BeginSlot();  // wing
  b.ResetTransform();
  b.AddBox({-0.16f, 0.1f, 0}, {0.12f, 0.03f, 0.05f});
  b.AddBox({-0.2f, 0.05f, 0}, {0.1f, 0.03f, 0.05f});
  return b.Build();
}

MeshData Farsight() {
  MeshBuilder b("PickupFarsight");
  b.BeginSlot();  // tube
  // The right-hand turn applies first: the tube is tilted 20 degrees about z, then laid down by 90
  // degrees about x.
  b.SetTransform(Turn({0, 0, 0}, 90, {1, 0, 0}) * Turn({0, 0, 0}, 20, {0, 0, 1}));
  b.AddFrustum({0, -0.22f, 0}, 0.08f, 0.07f, 0.22f, 8);
  b.AddFrustum({0, 0.0f, 0}, 0.06f, 0.05f, 0.2f, 8);
  b.BeginSlot();  // lens rims
  b.AddFrustum({0, -0.25f, 0}, 0.1f, 0.1f, 0.04f, 8);
  b.AddFrustum({0, 0.19f, 0}, 0.065f, 0.065f, 0.03f, 8);
  return b.Build();
}

MeshData Shapeshifter() {
  MeshBuilder b("PickupShapeshifter");
  b.BeginSlot();  // core
  b.SetTransform(Turn({0, 0, 0}, 45, {1, 0, 1}));
  b.AddBox({0, 0, 0}, {0.2f, 0.2f, 0.2f});
  b.BeginSlot();  // points
  b.ResetTransform();
  const Vec3 dirs[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 d : dirs) {
    // The direction serves as the up vector, so a frustum built along y points outwards; the
    // perpendicular keeps the two vectors from being parallel.
    const engine::Quat q = engine::LookRotation(Perpendicular(d), d);
    // Rotation applies before the shift. Each spike starts 0.1 from the centre and is 0.15 long,
    // so its tip lies at 0.25.
    b.SetTransform(glm::translate(engine::Mat4(1.0f), d * 0.1f) * glm::mat4_cast(q));
    b.AddFrustum({0, 0, 0}, 0.07f, 0.0f, 0.15f, 4);
  }
  return b.Build();
}

MeshData Chameleon() {
  MeshBuilder b("PickupChameleon");
  b.BeginSlot();  // leaf
  b.SetTransform(Turn({0, 0, 0}, 0, {0, 1, 0}, {1.0f, 1.35f, 0.45f}));
  b.AddSphere({0, 0, 0}, 0.15f, 1);
  b.BeginSlot();  // stem and vein
  b.ResetTransform();
  b.AddBox({0, -0.22f, 0}, {0.03f, 0.12f, 0.03f});
  // The flattened sphere reaches 0.15 * 0.45 = 0.0675 in z; the vein ends at 0.076 and so stands
  // out of the leaf.
  b.AddBox({0, 0, 0.066f}, {0.02f, 0.3f, 0.02f});
  return b.Build();
}

MeshData Phantom() {
  MeshBuilder b("PickupPhantom");
  b.BeginSlot();  // sheet
  b.AddSphere({0, 0.06f, 0}, 0.14f, 1);
  // The skirt's top is at -0.2 + 0.26 = 0.06 with radius 0.14, exactly the sphere's centre height
  // and radius.
  b.AddFrustum({0, -0.2f, 0}, 0.17f, 0.14f, 0.26f, 8);
  b.BeginSlot();  // eyes
  b.AddBox({-0.05f, 0.08f, 0.13f}, {0.04f, 0.06f, 0.03f});
  b.AddBox({0.05f, 0.08f, 0.13f}, {0.04f, 0.06f, 0.03f});
  return b.Build();
}

MeshData SuperSoaker() {
  MeshBuilder b("PickupSuperSoaker");
  b.BeginSlot();  // body
  b.AddBox({0, 0, 0}, {0.08f, 0.1f, 0.34f});
  b.AddBox({0, -0.1f, -0.08f}, {0.06f, 0.16f, 0.07f});
  b.AddBox({0, 0.0f, 0.2f}, {0.04f, 0.04f, 0.1f});
  b.BeginSlot();  // tank
  b.AddSphere({0, 0.11f, -0.03f}, 0.09f, 1);
  return b.Build();
}

MeshData PickupRing() {
  MeshBuilder b("PickupRing");
  b.BeginSlot();
  const int n = 12;
  for (int i = 0; i < n; ++i) {
    // Twelve steps of 30 degrees; the last one ends at a full circle and closes the ring.
    const float a0 = engine::kPi * 2 * float(i) / n, a1 = engine::kPi * 2 * float(i + 1) / n;
    const Vec3 o0(std::sin(a0), 0, std::cos(a0)), o1(std::sin(a1), 0, std::cos(a1));
    b.AddQuad(o0 * 0.3f, o1 * 0.3f, o1 * 0.22f, o0 * 0.22f);
  }
  return b.Build();
}

}  // namespace

void RegisterPickupModels() {
  // In the order of PickupNames().
  static MeshData (*const kPickups[])() = {Smasher,   Swiftness, Farsight,   Shapeshifter,
                                           Chameleon, Phantom,   SuperSoaker};
  const auto& names = PickupNames();
  // The shorter list sets the limit: a name without a builder gets no model, and a builder without
  // a name is not registered.
  for (std::size_t i = 0; i < names.size() && i < std::size(kPickups); ++i) {
    engine::MeshCatalogue::Register("Pickup" + names[i], kPickups[i]);
  }
  engine::MeshCatalogue::Register("PickupRing", PickupRing);
}

const std::vector<std::string>& PickupNames() {
  return PowerUpNames();
}

}  // namespace game
