#include "game/models/MazeModels.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "game/data/MazeData.hpp"

namespace game {

namespace {

using engine::MeshBuilder;
using engine::MeshData;
using engine::Vec3;

// Circumradius of a hexagon `width` across its flats.
float Corner(float width) {
  return width / std::sqrt(3.0f);
}

// A box from y0 to y1 with a narrower lid: reads as a bevelled edge from
// above. Without a bevel, a plain box.
void BevelBox(MeshBuilder& b, Vec3 center, Vec3 size, float bevel) {
  if (bevel <= 0) {
    b.AddBox(center, size);
    return;
  }
  b.AddBox(center - Vec3(0, bevel * 0.5f, 0), size - Vec3(0, bevel, 0));
  b.AddBox(center + Vec3(0, size.y * 0.5f - bevel * 0.5f, 0),
           Vec3(size.x - 2 * bevel, bevel, size.z - 2 * bevel));
}

// Corner `i` of a hexagon around `c` at height y.
Vec3 HexCorner(Vec3 c, float radius, float y, float startAngle, int i) {
  const float a = (startAngle + 60.0f * float(i)) * engine::kDeg2Rad;
  return c + Vec3(std::sin(a) * radius, y, std::cos(a) * radius);
}

// A flat hexagon lying at height y (its top face only, four triangles).
void FlatHex(MeshBuilder& b, Vec3 c, float radius, float y, float startAngle) {
  Vec3 v[6];
  for (int i = 0; i < 6; ++i) v[i] = HexCorner(c, radius, y, startAngle, i);
  for (int i = 1; i < 5; ++i) b.AddTriangle(v[0], v[i], v[i + 1]);
}

// The slanted sides of a hexagonal band from radius r0 at y0 to r1 at y1.
void HexBand(MeshBuilder& b, float r0, float y0, float r1, float y1, float startAngle) {
  for (int i = 0; i < 6; ++i) {
    b.AddQuad(
        HexCorner(Vec3(0), r0, y0, startAngle, i), HexCorner(Vec3(0), r0, y0, startAngle, i + 1),
        HexCorner(Vec3(0), r1, y1, startAngle, i + 1), HexCorner(Vec3(0), r1, y1, startAngle, i));
  }
}

// The faces of a box that can be seen: `faces` holds the Face bits to draw
// (the bottom is never drawn). Doors repeat all over a level, so faces
// hidden inside a neighbouring part are left out.
enum Face : unsigned { kBack = 1, kFront = 2, kLeft = 4, kRight = 8, kTop = 16 };
void BoxFaces(MeshBuilder& b, Vec3 c, Vec3 s, unsigned faces) {
  const Vec3 h = s * 0.5f;
  const Vec3 v[8] = {
      c + Vec3(-h.x, -h.y, -h.z), c + Vec3(h.x, -h.y, -h.z), c + Vec3(h.x, h.y, -h.z),
      c + Vec3(-h.x, h.y, -h.z),  c + Vec3(-h.x, -h.y, h.z), c + Vec3(h.x, -h.y, h.z),
      c + Vec3(h.x, h.y, h.z),    c + Vec3(-h.x, h.y, h.z),
  };
  if (faces & kBack) b.AddQuad(v[0], v[3], v[2], v[1]);
  if (faces & kFront) b.AddQuad(v[5], v[6], v[7], v[4]);
  if (faces & kLeft) b.AddQuad(v[4], v[7], v[3], v[0]);
  if (faces & kRight) b.AddQuad(v[1], v[2], v[6], v[5]);
  if (faces & kTop) b.AddQuad(v[3], v[7], v[6], v[2]);
}

// Below this many pixels per unit (the whole board in view) the bevels and
// thin edges of the walls and lamps are under a pixel, and parts that only a
// broken neighbour shows are not needed (walls break near the player): their
// far models leave them out.
constexpr float kFarPixelsPerUnit = 48;

// The room's floor; `far` leaves out the chamfered rim, which the walls
// standing on it hide (a broken wall shows it, only near the player).
MeshData HexFloor(const MazeSettings& s, bool far) {
  const float r = Corner(kRoomWidth);
  MeshBuilder b(far ? "HexFloorFar" : "HexFloor");
  b.SkipDownwardFaces();
  if (!far) b.SetFarModel("HexFloorFar", kFarPixelsPerUnit);
  b.BeginSlot();  // 0: base, a plinth under the walls with a chamfered rim, and a centre inlay
  HexBand(b, r, -s.floorThickness, r, far ? 0.0f : -0.06f, 0);
  if (!far) HexBand(b, r, -0.06f, r * 0.93f, 0.0f, 0);
  FlatHex(b, Vec3(0), r * 0.2f, 0.01f, 30);
  b.BeginSlot();  // 1: surface, an inset slab (one colour and one normal: details on it would not
                  // show)
  FlatHex(b, Vec3(0), far ? r : r * 0.93f, 0.0f, 0);
  return b.Build();
}

// Wall parts in the side's frame: x along the edge, z outward, y up;
// without `bevels`, the cap and the plinth are plain boxes.
void WallBlock(MeshBuilder& b, float x0, float x1, const MazeSettings& s, bool bevels) {
  const float len = x1 - x0, cx = 0.5f * (x0 + x1), t = s.wallThickness, hgt = s.wallHeight;
  const float plinth = 0.12f, cap = 0.07f;
  b.BeginSlot();  // 0: top
  BevelBox(b, Vec3(cx, hgt - cap * 0.5f, 0), Vec3(len + 0.02f, cap, t + 0.05f),
           bevels ? 0.025f : 0.0f);
  b.BeginSlot();  // 1: main
  b.AddBox(Vec3(cx, 0.5f * (plinth + hgt - cap), 0), Vec3(len, hgt - cap - plinth, t));
  // Raised panels on both faces.
  const int panels = len > 0.6f ? 2 : 1;
  const float pw = len / float(panels);
  for (int i = 0; i < panels; ++i) {
    const float px = x0 + pw * (float(i) + 0.5f);
    b.AddBox(Vec3(px, 0.5f * (plinth + hgt - cap), 0),
             Vec3(pw * 0.7f, (hgt - cap - plinth) * 0.62f, t + 0.03f));
  }
  b.BeginSlot();  // 2: base
  BevelBox(b, Vec3(cx, plinth * 0.5f, 0), Vec3(len + 0.03f, plinth, t + 0.09f),
           bevels ? 0.02f : 0.0f);
}

// Slightly longer than the edge so that neighbouring walls close their corners.
float WallHalfLength(const MazeSettings& s) {
  return 0.5f * (s.wallLength + s.wallThickness * 0.577f);
}

// The plain wall; `far` leaves out its bevels: cap and plinth as plain boxes.
MeshData PlainWall(const MazeSettings& s, bool far) {
  const float half = WallHalfLength(s);
  MeshBuilder b(far ? "PlainWallFar" : "PlainWall");
  b.SkipDownwardFaces();
  if (!far) b.SetFarModel("PlainWallFar", kFarPixelsPerUnit);
  WallBlock(b, -half, half, s, !far);
  return b.Build();
}

// The door frame; `far` leaves out the outer ends, which only a broken
// neighbour shows (walls break only near the player), and the threshold's
// edges, under a pixel from afar.
MeshData DoorFrame(const MazeSettings& s, bool far) {
  const float half = WallHalfLength(s);
  const float g = 0.5f * s.doorGap;
  const float t = s.wallThickness, hgt = s.wallHeight;
  MeshBuilder b(far ? "DoorFrameFar" : "DoorFrame");
  b.SkipDownwardFaces();
  if (!far) b.SetFarModel("DoorFrameFar", kFarPixelsPerUnit);
  // Doors are the most repeated model of a level: plain boxes keep them
  // cheap, without the faces that the cap and the posts hide.
  const float postX = 0.5f * (half + g), postY = 0.5f * (0.12f + hgt - 0.07f);
  // The ends of the frame, which look away from the gap.
  const unsigned leftEnd = far ? 0u : kLeft, rightEnd = far ? 0u : kRight;
  const unsigned ends = leftEnd | rightEnd;
  b.BeginSlot();  // 0: top, one cap over both posts and the lintel
  BoxFaces(b, Vec3(0, hgt - 0.035f, 0), Vec3(2 * half + 0.02f, 0.07f, t + 0.05f),
           kBack | kFront | kTop | ends);
  b.BeginSlot();  // 1: main, two posts and a thin lintel carrying the lamp
  BoxFaces(b, Vec3(-postX, postY, 0), Vec3(half - g, hgt - 0.19f, t + 0.02f),
           kBack | kFront | kRight | leftEnd);
  BoxFaces(b, Vec3(postX, postY, 0), Vec3(half - g, hgt - 0.19f, t + 0.02f),
           kBack | kFront | kLeft | rightEnd);
  BoxFaces(b, Vec3(0, hgt - 0.11f, 0), Vec3(2 * g, 0.08f, t * 0.7f), kBack | kFront);
  b.BeginSlot();  // 2: base, and the threshold across the gap
  BoxFaces(b, Vec3(-postX, 0.06f, 0), Vec3(half - g + 0.05f, 0.12f, t + 0.1f),
           kBack | kFront | kTop | kRight | leftEnd);
  BoxFaces(b, Vec3(postX, 0.06f, 0), Vec3(half - g + 0.05f, 0.12f, t + 0.1f),
           kBack | kFront | kTop | kLeft | rightEnd);
  BoxFaces(b, Vec3(0, 0.008f, 0), Vec3(2 * g, 0.016f, t + 0.06f),
           far ? kTop : kBack | kFront | kTop);
  return b.Build();
}

// A door leaf hinged at x = 0 and reaching `dir` * gap/2, or the bar across it.
MeshData DoorPiece(const MazeSettings& s, float dir, const char* name, bool bar) {
  const float wdt = 0.5f * s.doorGap - 0.02f, th = s.doorLeafThickness, hgt = s.wallHeight * 0.72f;
  MeshBuilder b(name);
  b.SkipDownwardFaces();
  const float cx = dir * (0.5f * wdt + 0.01f);
  if (bar) {
    b.AddBox(Vec3(cx, 0.06f + hgt * 0.55f, 0), Vec3(wdt * 0.95f, 0.06f, th + 0.05f));
  } else {
    b.AddBox(Vec3(cx, 0.06f + 0.5f * hgt, 0), Vec3(wdt, hgt, th));
  }
  return b.Build();
}

MeshData AlarmLamp() {
  MeshBuilder b("AlarmLamp");
  b.SkipDownwardFaces();
  b.SetFarModel("AlarmLampFar", kFarPixelsPerUnit);
  // A hexagonal base under a glass dome (the base's lid is hidden by the dome).
  for (int i = 0; i < 6; ++i) {
    const Vec3 a0 = HexCorner(Vec3(0), 0.06f, 0, 0, i), a1 = HexCorner(Vec3(0), 0.06f, 0, 0, i + 1);
    const Vec3 b0 = HexCorner(Vec3(0), 0.045f, 0.07f, 0, i),
               b1 = HexCorner(Vec3(0), 0.045f, 0.07f, 0, i + 1);
    b.AddQuad(a0, a1, b1, b0);
    b.AddTriangle(b0, b1, Vec3(0, 0.14f, 0));
  }
  return b.Build();
}

// The lamp as a hexagonal pyramid over its base.
MeshData AlarmLampFar() {
  MeshBuilder b("AlarmLampFar");
  for (int i = 0; i < 6; ++i) {
    b.AddTriangle(HexCorner(Vec3(0), 0.06f, 0, 0, i), HexCorner(Vec3(0), 0.06f, 0, 0, i + 1),
                  Vec3(0, 0.14f, 0));
  }
  return b.Build();
}

MeshData EntrancePad() {
  MeshBuilder b("EntrancePad");
  b.AddFrustum(Vec3(0, 0.0f, 0), 0.5f, 0.46f, 0.03f, 12);
  // A chevron pointing along +x, toward the exit side.
  const float y = 0.035f;
  for (float x : {-0.1f, 0.12f}) {
    b.AddQuad(Vec3(x - 0.12f, y, 0.22f), Vec3(x + 0.02f, y, 0.0f), Vec3(x + 0.1f, y, 0.0f),
              Vec3(x - 0.04f, y, 0.22f));
    b.AddQuad(Vec3(x - 0.04f, y, -0.22f), Vec3(x + 0.1f, y, 0.0f), Vec3(x + 0.02f, y, 0.0f),
              Vec3(x - 0.12f, y, -0.22f));
  }
  return b.Build();
}

MeshData ExitDock(const MazeSettings& s) {
  MeshBuilder b("ExitDock");
  const float start = 0.5f * kRoomWidth - 0.05f, end = s.boatPosition.x - 0.6f;
  for (int i = 0; start + 0.17f * float(i) < end; ++i) {
    const float x = start + 0.17f * float(i) + 0.07f;
    b.AddBox(Vec3(x, -0.04f, 0), Vec3(0.14f, 0.05f, 0.7f));
  }
  for (float z : {-0.3f, 0.3f}) {
    b.AddFrustum(Vec3(end + 0.05f, -0.6f, z), 0.05f, 0.05f, 0.62f, 6);
  }
  return b.Build();
}

MeshData ExitWater(const MazeSettings& s) {
  MeshBuilder b("ExitWater");
  b.AddPrism(Vec3(s.boatPosition.x - 0.2f, 0, 0), 6, 2.0f, -0.45f, -0.4f, 30);
  return b.Build();
}

MeshData Boat() {
  MeshBuilder b("Boat");
  b.BeginSlot();  // 0: hull, a tapered box with a pointed bow toward +x
  b.AddBox(Vec3(0, 0.05f, 0), Vec3(1.8f, 0.22f, 0.9f));
  b.AddBox(Vec3(0, -0.12f, 0), Vec3(1.5f, 0.14f, 0.6f));
  const float y0 = -0.06f, y1 = 0.16f;
  b.AddQuad(Vec3(0.9f, y0, -0.45f), Vec3(0.9f, y1, -0.45f), Vec3(1.35f, y1, 0), Vec3(1.35f, y0, 0));
  b.AddQuad(Vec3(1.35f, y0, 0), Vec3(1.35f, y1, 0), Vec3(0.9f, y1, 0.45f), Vec3(0.9f, y0, 0.45f));
  b.AddTriangle(Vec3(0.9f, y1, -0.45f), Vec3(0.9f, y1, 0.45f), Vec3(1.35f, y1, 0));
  b.BeginSlot();  // 1: trim, gunwales and benches
  b.AddBox(Vec3(0.1f, 0.19f, -0.43f), Vec3(2.0f, 0.05f, 0.06f));
  b.AddBox(Vec3(0.1f, 0.19f, 0.43f), Vec3(2.0f, 0.05f, 0.06f));
  for (float x : {-0.5f, 0.15f}) b.AddBox(Vec3(x, 0.12f, 0), Vec3(0.16f, 0.04f, 0.84f));
  return b.Build();
}

}  // namespace

void RegisterMazeWater(float halfX, float halfZ, float holeX, float holeZ) {
  engine::MeshCatalogue::Register("WaterPlane", [=] {
    MeshBuilder b("WaterPlane");
    b.BeginSlot();
    const float cell = 6.0f;
    const int nx = int(std::ceil(halfX / cell)), nz = int(std::ceil(halfZ / cell));
    for (int i = -nx; i < nx; ++i) {
      for (int j = -nz; j < nz; ++j) {
        const float x0 = float(i) * cell, x1 = x0 + cell, z0 = float(j) * cell, z1 = z0 + cell;
        if (x0 >= -holeX && x1 <= holeX && z0 >= -holeZ && z1 <= holeZ) continue;
        b.AddQuad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0});
      }
    }
    return b.Build();
  });
}

void RegisterMazeModels(const MazeSettings& settings) {
  const MazeSettings s = settings;
  engine::MeshCatalogue::Register("HexFloor", [s] { return HexFloor(s, false); });
  engine::MeshCatalogue::Register("HexFloorFar", [s] { return HexFloor(s, true); });
  engine::MeshCatalogue::Register("PlainWall", [s] { return PlainWall(s, false); });
  engine::MeshCatalogue::Register("PlainWallFar", [s] { return PlainWall(s, true); });
  engine::MeshCatalogue::Register("DoorFrame", [s] { return DoorFrame(s, false); });
  engine::MeshCatalogue::Register("DoorFrameFar", [s] { return DoorFrame(s, true); });
  engine::MeshCatalogue::Register("DoorLeafL", [s] { return DoorPiece(s, 1, "DoorLeafL", false); });
  engine::MeshCatalogue::Register("DoorLeafR",
                                  [s] { return DoorPiece(s, -1, "DoorLeafR", false); });
  engine::MeshCatalogue::Register("DoorBarL", [s] { return DoorPiece(s, 1, "DoorBarL", true); });
  engine::MeshCatalogue::Register("DoorBarR", [s] { return DoorPiece(s, -1, "DoorBarR", true); });
  engine::MeshCatalogue::Register("AlarmLamp", [] { return AlarmLamp(); });
  engine::MeshCatalogue::Register("AlarmLampFar", [] { return AlarmLampFar(); });
  engine::MeshCatalogue::Register("EntrancePad", [] { return EntrancePad(); });
  engine::MeshCatalogue::Register("ExitDock", [s] { return ExitDock(s); });
  engine::MeshCatalogue::Register("ExitWater", [s] { return ExitWater(s); });
  engine::MeshCatalogue::Register("Boat", [] { return Boat(); });
}

}  // namespace game
