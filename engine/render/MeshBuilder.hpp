// MeshBuilder: assembles low-poly models from primitives with flat normals.
// Each BeginSlot starts the index range of the next material slot.
//
//   MeshBuilder b("Crate");
//   b.BeginSlot();  // slot 0: wood
//   b.AddBox({0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
//   MeshData crate = b.Build();
#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name = {});

  // Starts a new material slot; primitives before the first call go to slot 0.
  MeshBuilder& BeginSlot();
  // Applies `m` to every primitive added after this call (until changed).
  MeshBuilder& SetTransform(const Mat4& m);
  MeshBuilder& ResetTransform() { return SetTransform(Mat4(1.0f)); }
  // Drops faces that look straight down (after the transform): models that
  // stand on the ground and stay upright never show them.
  MeshBuilder& SkipDownwardFaces(bool skip = true) {
    skipDown_ = skip;
    return *this;
  }

  // Axis-aligned box with centre and full size.
  MeshBuilder& AddBox(Vec3 center, Vec3 size);
  // Prism over a regular polygon of `sides` corners in the xz plane, from
  // y0 to y1; `radius` to the corners; `startAngle` degrees, measured from
  // +z toward +x, of the first corner. Caps included.
  MeshBuilder& AddPrism(Vec3 base, int sides, float radius, float y0, float y1, float startAngle = 0,
                        bool caps = true);
  // Frustum (cone when topRadius is 0) along +y.
  MeshBuilder& AddFrustum(Vec3 base, float bottomRadius, float topRadius, float height, int sides = 8);
  // Low-poly sphere (an icosahedron subdivided `detail` times, 0..2).
  MeshBuilder& AddSphere(Vec3 center, float radius, int detail = 1);
  // One flat triangle or quad. Its front (and normal) is the side from which
  // the corners run clockwise, in this engine's left-handed frame: the
  // normal is (b - a) x (c - a). Every primitive above faces outward.
  MeshBuilder& AddTriangle(Vec3 a, Vec3 b, Vec3 c);
  MeshBuilder& AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);

  // Names the model's cheaper stand-in for small sizes (MeshData::farModel).
  MeshBuilder& SetFarModel(std::string name, float belowPixelsPerUnit) {
    data_.farModel = std::move(name);
    data_.farPixelsPerUnit = belowPixelsPerUnit;
    return *this;
  }

  MeshData Build();

 private:
  Vec3 P(Vec3 p) const;
  MeshData data_;
  Mat4 xform_{1.0f};
  Mat4 normalXform_{1.0f};
  bool skipDown_ = false;
};

}  // namespace engine
