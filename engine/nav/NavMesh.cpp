#include "engine/nav/NavMesh.hpp"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

constexpr int kMaxVertsPerPoly = 6;
constexpr unsigned short kWalkFlag = 1;  // polygon flag every query filter includes

// Keeps the first error Recast reports; Recast's other lines are dropped.
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string error;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && error.empty()) error.assign(msg, static_cast<std::size_t>(len));
  }
};

struct TileOutput {
  unsigned char* data = nullptr;  // Detour tile data, freed here unless a mesh takes it
  int size = 0;
  std::string error;

  TileOutput() = default;
  TileOutput(const TileOutput&) = delete;
  TileOutput& operator=(const TileOutput&) = delete;
  ~TileOutput() { dtFree(data); }
};

// Everything the tile workers share, read-only while they run.
struct TileJob {
  const NavMeshBuildSettings* settings = nullptr;
  const float* vertices = nullptr;
  int vertexCount = 0;
  std::vector<int> indices;             // 3 per triangle
  std::vector<unsigned char> areas;     // Recast area per triangle
  std::vector<std::vector<int>> tiles;  // triangle numbers overlapping each tile
  int tilesX = 0;
  Vec3 bmin{0}, bmax{0};
  rcConfig config{};
  int maxPolysPerTile = 0;
};

template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* ptr) : p(ptr) {}
  ~Owned() {
    if (p) Free(p);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  explicit operator bool() const { return p != nullptr; }
};

// The job's Recast configuration with the bounds of tile (tx, ty), its
// border included.
rcConfig TileConfig(const TileJob& job, int tx, int ty) {
  rcConfig cfg = job.config;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] = job.bmin.x + static_cast<float>(tx) * tileWorld - border;
  cfg.bmin[1] = job.bmin.y;
  cfg.bmin[2] = job.bmin.z + static_cast<float>(ty) * tileWorld - border;
  cfg.bmax[0] = job.bmin.x + static_cast<float>(tx + 1) * tileWorld + border;
  cfg.bmax[1] = job.bmax.y;
  cfg.bmax[2] = job.bmin.z + static_cast<float>(ty + 1) * tileWorld + border;
  return cfg;
}

// Voxelises the triangles `list` into `solid` and drops the spans an agent
// cannot stand on. Returns the step that failed, or nullptr.
const char* Rasterise(rcContext& ctx, const TileJob& job, const rcConfig& cfg,
                      const std::vector<int>& list, rcHeightfield* solid) {
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(list.size() * 3);
  areas.reserve(list.size());
  for (int t : list) {
    const std::size_t i = static_cast<std::size_t>(t);
    tris.insert(tris.end(), job.indices.begin() + static_cast<long>(3 * i),
                job.indices.begin() + static_cast<long>(3 * i + 3));
    areas.push_back(job.areas[i]);
  }
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return "heightfield";
  }
  if (!rcRasterizeTriangles(&ctx, job.vertices, job.vertexCount, tris.data(), areas.data(),
                            static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
    return "rasterisation";
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  return nullptr;
}

// Compacts `solid` into `chf`, erodes it by the agent's radius and splits it
// into regions. Returns the step that failed, or nullptr.
const char* Partition(rcContext& ctx, const rcConfig& cfg, NavPartition partition,
                      rcHeightfield& solid, rcCompactHeightfield* chf) {
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid, *chf)) {
    return "compact heightfield";
  }
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return "erosion";
  bool regions = false;
  switch (partition) {
    case NavPartition::Watershed:
      regions = rcBuildDistanceField(&ctx, *chf) &&
                rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
      break;
    case NavPartition::Monotone:
      regions = rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                       cfg.mergeRegionArea);
      break;
    case NavPartition::Layers:
      regions = rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea);
      break;
  }
  return regions ? nullptr : "regions";
}

// Detour's data for tile (tx, ty) from its polygons and their detail, lowered
// by half a voxel (see ConfigureGrid). False when Detour cannot make it.
bool CreateTileData(const TileJob& job, const rcConfig& cfg, int tx, int ty, rcPolyMesh& pmesh,
                    rcPolyMeshDetail& dmesh, TileOutput& out) {
  // Polygons with flags 0 are invisible to every query: flag all walkable ones.
  for (int i = 0; i < pmesh.npolys; ++i) {
    pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }
  const float half = 0.5f * cfg.ch;
  for (int i = 0; i < dmesh.nverts; ++i) dmesh.verts[3 * i + 1] -= half;
  const NavMeshBuildSettings& s = *job.settings;
  dtNavMeshCreateParams params{.verts = pmesh.verts,
                               .vertCount = pmesh.nverts,
                               .polys = pmesh.polys,
                               .polyFlags = pmesh.flags,
                               .polyAreas = pmesh.areas,
                               .polyCount = pmesh.npolys,
                               .nvp = pmesh.nvp,
                               .detailMeshes = dmesh.meshes,
                               .detailVerts = dmesh.verts,
                               .detailVertsCount = dmesh.nverts,
                               .detailTris = dmesh.tris,
                               .detailTriCount = dmesh.ntris,
                               .tileX = tx,
                               .tileY = ty,
                               .tileLayer = 0,
                               .bmin = {pmesh.bmin[0], pmesh.bmin[1] - half, pmesh.bmin[2]},
                               .bmax = {pmesh.bmax[0], pmesh.bmax[1] - half, pmesh.bmax[2]},
                               .walkableHeight = s.agentHeight,
                               .walkableRadius = s.agentRadius,
                               .walkableClimb = s.agentClimb,
                               .cs = cfg.cs,
                               .ch = cfg.ch,
                               .buildBvTree = true};
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    out.data = nullptr;
    return false;
  }
  return true;
}

// Runs tile number `tile` of the job through Recast into Detour tile data;
// a tile with no walkable polygons is left empty.
void BuildTile(const TileJob& job, int tile, TileOutput& out) {
  const std::vector<int>& list = job.tiles[static_cast<std::size_t>(tile)];
  if (list.empty()) return;
  const int tx = tile % job.tilesX;
  const int ty = tile / job.tilesX;
  const rcConfig cfg = TileConfig(job, tx, ty);
  BuildContext ctx;
  auto fail = [&](const char* step) {
    out.error = fmt::format("tile ({}, {}): {}{}{}", tx, ty, step, ctx.error.empty() ? "" : ": ",
                            ctx.error);
  };

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (const char* step = Rasterise(ctx, job, cfg, list, solid.p)) return fail(step);
  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (const char* step = Partition(ctx, cfg, job.settings->partition, *solid, chf.p))
    return fail(step);
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    return fail("contours");
  }
  if (contours->nconts == 0) return;
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
    return fail("polygons");
  if (pmesh->npolys == 0) return;
  if (pmesh->nverts >= 0xffff)
    return fail("more than 65,534 vertices in one tile; use a smaller tile size");
  if (pmesh->npolys > job.maxPolysPerTile)
    return fail("too many polygons in one tile; use a smaller tile size");
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh)) {
    return fail("detail mesh");
  }
  if (!CreateTileData(job, cfg, tx, ty, *pmesh, *dmesh, out)) return fail("tile data");
}

// Problems with the settings, or an empty string.
std::string CheckSettings(const NavMeshBuildSettings& s) {
  auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(s.agentRadius) || s.agentRadius < 0) return "agentRadius must be 0 or more";
  if (!finite(s.agentHeight) || s.agentHeight <= 0) return "agentHeight must be above 0";
  if (!finite(s.agentClimb) || s.agentClimb < 0) return "agentClimb must be 0 or more";
  if (!finite(s.agentMaxSlope) || s.agentMaxSlope < 0 || s.agentMaxSlope >= 90) {
    return "agentMaxSlope must be from 0 to below 90 degrees";
  }
  if (!finite(s.cellSize) || s.cellSize <= 0) return "cellSize must be above 0";
  if (!finite(s.cellHeight) || s.cellHeight <= 0) return "cellHeight must be above 0";
  if (s.tileSize < 16 || s.tileSize > 1024) return "tileSize must be from 16 to 1024 voxels";
  return {};
}

unsigned NextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}
int Log2(unsigned v) {
  int r = 0;
  while (v > 1) {
    v >>= 1;
    ++r;
  }
  return r;
}

}  // namespace

NavMesh::~NavMesh() {
  dtFreeNavMesh(mesh_);
}

namespace {
// Sum of `count` over the mesh's tiles.
template <class F>
int SumTiles(const dtNavMesh* m, F count) {
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (t && t->header) n += count(*t->header);
  }
  return n;
}
}  // namespace

int NavMesh::tileCount() const {
  return SumTiles(mesh_, [](const dtMeshHeader&) { return 1; });
}
int NavMesh::polygonCount() const {
  return SumTiles(mesh_, [](const dtMeshHeader& h) { return h.polyCount; });
}
int NavMesh::vertexCount() const {
  return SumTiles(mesh_, [](const dtMeshHeader& h) { return h.vertCount; });
}

namespace {

// What the input triangles cover.
struct Footprint {
  NavBounds all;                      // every finite triangle
  NavBounds walkable;                 // the walkable ones
  std::vector<unsigned char> usable;  // finite triangles; the rest are left out
};

// The tiles over the walkable floors.
struct TileGrid {
  float tileWorld = 0;  // a tile's width in world units
  int tilesX = 0, tilesZ = 0;
  long total = 0;
  int tileBits = 0;  // of a polygon reference
};

// Copies the triangles into the job with their Recast areas: walkable where
// marked so and facing up within `maxSlope` degrees, else none.
Footprint ClassifyTriangles(const NavGeometry& geometry, float maxSlope, TileJob& job) {
  const float walkableCos = std::cos(maxSlope * kDeg2Rad);
  const auto& verts = geometry.vertices();
  Footprint f;
  job.indices.reserve(geometry.triangleCount() * 3);
  job.areas.reserve(geometry.triangleCount());
  f.usable.reserve(geometry.triangleCount());
  for (const NavGeometry::Triangle& t : geometry.triangles()) {
    job.indices.insert(job.indices.end(), {t.a, t.b, t.c});
    unsigned char area = RC_NULL_AREA;
    bool finite = true;
    for (int v : {t.a, t.b, t.c}) {
      const Vec3 p = verts[static_cast<std::size_t>(v)];
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    f.usable.push_back(finite);
    if (!finite) {
      job.areas.push_back(area);
      continue;
    }
    for (int v : {t.a, t.b, t.c}) f.all.Add(verts[static_cast<std::size_t>(v)]);
    if (t.area == NavArea::Walkable) {
      const Vec3 a = verts[static_cast<std::size_t>(t.a)];
      const Vec3 n = glm::cross(verts[static_cast<std::size_t>(t.b)] - a,
                                verts[static_cast<std::size_t>(t.c)] - a);
      const float len = glm::length(n);
      if (len > 0 && n.y / len > walkableCos) {
        area = RC_WALKABLE_AREA;
        for (int v : {t.a, t.b, t.c}) f.walkable.Add(verts[static_cast<std::size_t>(v)]);
      }
    }
    job.areas.push_back(area);
  }
  job.vertices = reinterpret_cast<const float*>(verts.data());
  job.vertexCount = static_cast<int>(verts.size());
  return f;
}

// The job's bounds and Recast configuration. The mesh covers the walkable
// floors; obstacles beyond them do not matter.
void ConfigureGrid(const NavMeshBuildSettings& s, const Footprint& f, TileJob& job) {
  const float cs = s.cellSize, ch = s.cellHeight;
  // Recast rounds span tops up to whole voxels. With the grid's floor half a
  // voxel off the voxel lines, and the finished tiles lowered by half a voxel,
  // the mesh lies within half a voxel of the true floors.
  const float gridFloor =
      std::floor(f.all.min.y / s.cellHeight) * s.cellHeight - 0.5f * s.cellHeight;
  job.bmin = Vec3(f.walkable.min.x, gridFloor, f.walkable.min.z);
  job.bmax = Vec3(f.walkable.max.x, std::max(f.all.max.y, f.walkable.max.y + s.agentHeight),
                  f.walkable.max.z);
  rcConfig& cfg = job.config;
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cs);
  cfg.maxSimplificationError = s.maxEdgeError;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cs * cs));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + 2 * cfg.borderSize;
  cfg.height = cfg.tileSize + 2 * cfg.borderSize;
  cfg.detailSampleDist = cs * 6;
  cfg.detailSampleMaxError = ch;
}

// Lays tiles over the job's bounds. Returns an error when polygon references
// cannot number them all, else an empty string.
std::string PlanTiles(const NavMeshBuildSettings& s, TileJob& job, TileGrid& grid) {
  grid.tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
  const double spanX = std::ceil((job.bmax.x - job.bmin.x) / grid.tileWorld);
  const double spanZ = std::ceil((job.bmax.z - job.bmin.z) / grid.tileWorld);
  // A polygon reference is 32 bits: tile bits + polygon bits + at least 10 salt bits.
  if (spanX * spanZ > (1 << 14)) {
    return fmt::format("{} x {} tiles is too many; use a larger tileSize", spanX, spanZ);
  }
  grid.tilesX = std::max(1, static_cast<int>(spanX));
  grid.tilesZ = std::max(1, static_cast<int>(spanZ));
  grid.total = static_cast<long>(grid.tilesX) * grid.tilesZ;
  grid.tileBits = Log2(NextPow2(static_cast<unsigned>(grid.total)));
  const int polyBits = std::min(16, 22 - grid.tileBits);
  job.maxPolysPerTile = 1 << polyBits;
  job.tilesX = grid.tilesX;
  job.tiles.resize(static_cast<std::size_t>(grid.total));
  return {};
}

// Bins the usable triangles into the tiles their footprint touches (borders
// included).
void BinTriangles(const std::vector<Vec3>& verts, const std::vector<unsigned char>& usable,
                  const TileGrid& grid, TileJob& job) {
  const float border = static_cast<float>(job.config.borderSize) * job.config.cs;
  auto cell = [&](float v, float origin, int count) {
    return std::clamp(static_cast<int>(std::floor((v - origin) / grid.tileWorld)), 0, count - 1);
  };
  for (std::size_t t = 0; t < job.areas.size(); ++t) {
    if (!usable[t]) continue;
    const Vec3 a = verts[static_cast<std::size_t>(job.indices[3 * t])];
    const Vec3 b = verts[static_cast<std::size_t>(job.indices[3 * t + 1])];
    const Vec3 c = verts[static_cast<std::size_t>(job.indices[3 * t + 2])];
    const Vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
    if (hi.x < job.bmin.x - border || lo.x > job.bmax.x + border || hi.z < job.bmin.z - border ||
        lo.z > job.bmax.z + border) {
      continue;
    }
    const int x0 = cell(lo.x - border, job.bmin.x, grid.tilesX),
              x1 = cell(hi.x + border, job.bmin.x, grid.tilesX);
    const int z0 = cell(lo.z - border, job.bmin.z, grid.tilesZ),
              z1 = cell(hi.z + border, job.bmin.z, grid.tilesZ);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x)
        job.tiles[static_cast<std::size_t>(z * grid.tilesX + x)].push_back(static_cast<int>(t));
    }
  }
}

// Builds every tile on worker threads (at most `maxThreads`; 0: one per
// core, at most 8); each tile is independent.
std::vector<TileOutput> BuildTiles(const TileJob& job, long total, int maxThreads) {
  std::vector<TileOutput> outputs(static_cast<std::size_t>(total));
  unsigned threads = maxThreads > 0
                         ? static_cast<unsigned>(maxThreads)
                         : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, static_cast<unsigned>(total));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < total; i = next++)
      BuildTile(job, i, outputs[static_cast<std::size_t>(i)]);
  };
  if (threads <= 1) {
    work();
  } else {
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
  }
  return outputs;
}

// Sets `mesh` up for the grid's tiles. False when Detour cannot.
bool InitMesh(dtNavMesh& mesh, const TileJob& job, const TileGrid& grid) {
  dtNavMeshParams params{};
  params.orig[0] = job.bmin.x;
  params.orig[1] = job.bmin.y;
  params.orig[2] = job.bmin.z;
  params.tileWidth = grid.tileWorld;
  params.tileHeight = grid.tileWorld;
  params.maxTiles = 1 << grid.tileBits;
  params.maxPolys = job.maxPolysPerTile;
  return !dtStatusFailed(mesh.init(&params));
}

// Hands the built tiles to `mesh`, which frees them with itself. False when
// Detour refuses one.
bool AddTiles(dtNavMesh& mesh, std::vector<TileOutput>& outputs) {
  for (TileOutput& o : outputs) {
    if (!o.data) continue;
    if (dtStatusFailed(mesh.addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr))) return false;
    o.data = nullptr;  // owned by the mesh now
  }
  return true;
}

}  // namespace

std::shared_ptr<NavMesh> BuildNavMesh(const NavGeometry& geometry, const NavMeshBuildSettings& s) {
  auto fail = [](std::string_view why) {
    Log::Error("Navigation mesh not built: {}", why);
    return nullptr;
  };
  if (std::string bad = CheckSettings(s); !bad.empty()) return fail(bad);
  TileJob job;
  job.settings = &s;
  const Footprint footprint = ClassifyTriangles(geometry, s.agentMaxSlope, job);
  if (footprint.walkable.empty) return fail("no walkable geometry");
  ConfigureGrid(s, footprint, job);
  TileGrid grid;
  if (std::string bad = PlanTiles(s, job, grid); !bad.empty()) return fail(bad);
  BinTriangles(geometry.vertices(), footprint.usable, grid, job);
  std::vector<TileOutput> outputs = BuildTiles(job, grid.total, s.maxThreads);
  for (const TileOutput& o : outputs) {
    if (!o.error.empty()) return fail(o.error);
  }

  std::shared_ptr<NavMesh> result(new NavMesh());
  result->settings_ = s;
  result->bounds_ = geometry.bounds();
  result->mesh_ = dtAllocNavMesh();
  if (!result->mesh_ || !InitMesh(*result->mesh_, job, grid))
    return fail("Detour could not set up the mesh");
  if (!AddTiles(*result->mesh_, outputs)) return fail("Detour refused a tile");
  if (result->polygonCount() == 0) {
    return fail(
        "no walkable area is left once obstacles and the agent's size are taken into account");
  }
  return result;
}

}  // namespace engine
