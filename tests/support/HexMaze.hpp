// A hex maze made by hand or at random, as navigation geometry: rooms are
// hexagonal floor prisms (pointy side up, neighbours left and right), odd
// rows shifted half a room toward +x; each side is a wall, or a wall with a
// door gap in its middle. Shared by the navigation tests and benchmarks.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshBuildSettings.hpp"

namespace hexcape::testing {

// Navigation settings for these mazes: a small agent that fits the doors.
inline engine::NavMeshBuildSettings MazeAgentSettings() {
  engine::NavMeshBuildSettings s;
  s.agentRadius = 0.2f;
  s.agentHeight = 1.0f;
  s.agentClimb = 0.3f;
  s.cellSize = 0.1f;
  s.cellHeight = 0.1f;
  s.tileSize = 64;
  return s;
}

struct HexMaze {
  int columns = 0;
  int rows = 0;
  float width = 2.08f;  // across the flat sides
  float wallThickness = 0.1f;
  float wallHeight = 1.5f;
  float doorWidth = 0.9f;
  float floorThickness = 0.2f;

  struct Wall {
    engine::Vec3 center;
    engine::Vec3 along;  // unit, horizontal
    float length;
  };
  struct Door {
    engine::Vec3 center;
    int roomA, roomB;
  };
  std::set<std::pair<int, int>> doors;  // (room, side) with side 0..5, both ends recorded

  HexMaze(int c, int r) : columns(c), rows(r) {}

  int Room(int c, int r) const {
    return c < 0 || r < 0 || c >= columns || r >= rows ? -1 : r * columns + c;
  }
  float RowSpacing() const { return width * std::sqrt(3.0f) * 0.5f; }
  engine::Vec3 Center(int room) const {
    const int c = room % columns, r = room / columns;
    return {static_cast<float>(c) * width + (r % 2 ? width * 0.5f : 0.0f), 0.0f,
            static_cast<float>(r) * RowSpacing()};
  }
  // Sides clockwise from up-right: 0 up-right, 1 right, 2 down-right,
  // 3 down-left, 4 left, 5 up-left.
  int Neighbour(int room, int side) const {
    const int c = room % columns, r = room / columns;
    const int odd = r % 2;
    switch (side) {
      case 0:
        return Room(c + odd, r + 1);
      case 1:
        return Room(c + 1, r);
      case 2:
        return Room(c + odd, r - 1);
      case 3:
        return Room(c - 1 + odd, r - 1);
      case 4:
        return Room(c - 1, r);
      default:
        return Room(c - 1 + odd, r + 1);
    }
  }
  static engine::Vec3 SideDirection(int side) {
    const float a = static_cast<float>(1 - side) * 60.0f * engine::kDeg2Rad;
    return {std::cos(a), 0.0f, std::sin(a)};
  }
  void Open(int room, int side) {
    const int n = Neighbour(room, side);
    if (n < 0) return;
    doors.insert({room, side});
    doors.insert({n, (side + 3) % 6});
  }
  bool IsOpen(int room, int side) const { return doors.count({room, side}) > 0; }

  // A random spanning tree of doors, plus `extra` of the remaining sides opened.
  static HexMaze Random(int c, int r, unsigned seed, float extra = 0.1f) {
    HexMaze m(c, r);
    std::mt19937 rng(seed);
    std::vector<int> stack{0};
    std::vector<bool> seen(static_cast<std::size_t>(c * r), false);
    seen[0] = true;
    while (!stack.empty()) {
      const int room = stack.back();
      std::vector<int> options;
      for (int s = 0; s < 6; ++s) {
        const int n = m.Neighbour(room, s);
        if (n >= 0 && !seen[static_cast<std::size_t>(n)]) options.push_back(s);
      }
      if (options.empty()) {
        stack.pop_back();
        continue;
      }
      const int side = options[rng() % options.size()];
      const int n = m.Neighbour(room, side);
      m.Open(room, side);
      seen[static_cast<std::size_t>(n)] = true;
      stack.push_back(n);
    }
    std::uniform_real_distribution<float> u(0, 1);
    for (int room = 0; room < c * r; ++room) {
      for (int s = 0; s < 3; ++s) {
        if (u(rng) < extra) m.Open(room, s);
      }
    }
    return m;
  }

  // Wall pieces: each side once, split around its door.
  std::vector<Wall> Walls() const {
    std::vector<Wall> out;
    const float side = width / std::sqrt(3.0f);
    const float full = side + wallThickness * 0.6f;  // closes the corners
    for (int room = 0; room < columns * rows; ++room) {
      for (int s = 0; s < 6; ++s) {
        const int n = Neighbour(room, s);
        if (n >= 0 && s >= 3) continue;  // the neighbour's side 0..2 covers it
        const engine::Vec3 dir = SideDirection(s);
        const engine::Vec3 along(-dir.z, 0, dir.x);
        const engine::Vec3 mid = Center(room) + dir * (width * 0.5f);
        if (!IsOpen(room, s)) {
          out.push_back({mid, along, full});
          continue;
        }
        const float piece = (full - doorWidth) * 0.5f;
        const float offset = doorWidth * 0.5f + piece * 0.5f;
        out.push_back({mid + along * offset, along, piece});
        out.push_back({mid - along * offset, along, piece});
      }
    }
    return out;
  }

  std::vector<Door> Doors() const {
    std::vector<Door> out;
    for (const auto& [room, s] : doors) {
      if (s >= 3) continue;
      out.push_back({Center(room) + SideDirection(s) * (width * 0.5f), room, Neighbour(room, s)});
    }
    return out;
  }

  engine::NavGeometry Geometry() const {
    engine::NavGeometry g;
    const float radius = width / std::sqrt(3.0f) + 0.01f;  // floors overlap a hair
    std::vector<engine::Vec2> hex;
    for (int i = 0; i < 6; ++i) {
      const float a = (30.0f + 60.0f * static_cast<float>(i)) * engine::kDeg2Rad;
      hex.emplace_back(std::cos(a) * radius, std::sin(a) * radius);
    }
    for (int room = 0; room < columns * rows; ++room) {
      const engine::Mat4 at = glm::translate(engine::Mat4(1.0f), Center(room));
      g.AddPrism(at, hex, -floorThickness, 0.0f, engine::NavArea::Walkable);
    }
    for (const Wall& w : Walls()) {
      engine::Mat4 m(1.0f);
      m[0] = engine::Vec4(-w.along.z, 0, w.along.x, 0);  // local x: across the wall
      m[2] = engine::Vec4(w.along, 0);                   // local z: along it
      m[3] = engine::Vec4(w.center, 1);
      g.AddBox(m, engine::Vec3(0, wallHeight * 0.5f, 0),
               engine::Vec3(wallThickness, wallHeight, w.length), engine::NavArea::Obstacle);
    }
    return g;
  }

  // Distance on the floor plane from `p` to the nearest wall's surface
  // (negative inside a wall).
  float DistanceToWalls(engine::Vec3 p) const {
    float best = 1e9f;
    for (const Wall& w : Walls()) {
      const engine::Vec3 d = p - w.center;
      const engine::Vec3 across(-w.along.z, 0, w.along.x);
      const float u = std::abs(d.x * w.along.x + d.z * w.along.z) - w.length * 0.5f;
      const float v = std::abs(d.x * across.x + d.z * across.z) - wallThickness * 0.5f;
      const float outside = std::hypot(std::max(u, 0.0f), std::max(v, 0.0f));
      best = std::min(best, outside > 0 ? outside : std::max(u, v));
    }
    return best;
  }

  // The room whose centre is nearest `p` on the floor plane.
  int RoomAt(engine::Vec3 p) const {
    int best = -1;
    float bestD = 1e9f;
    for (int room = 0; room < columns * rows; ++room) {
      const engine::Vec3 d = p - Center(room);
      const float dist = d.x * d.x + d.z * d.z;
      if (dist < bestD) {
        bestD = dist;
        best = room;
      }
    }
    return best;
  }
};

}  // namespace hexcape::testing
