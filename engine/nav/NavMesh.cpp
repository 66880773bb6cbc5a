#include "engine/nav/NavMesh.hpp"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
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
  unsigned char* data = nullptr;
  int size = 0;
  std::string error;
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

void BuildTile(const TileJob& job, int tile, TileOutput& out) {
  const std::vector<int>& list = job.tiles[static_cast<std::size_t>(tile)];
  if (list.empty()) return;
  const int tx = tile % job.tilesX;
  const int ty = tile / job.tilesX;
  rcConfig cfg = job.config;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] = job.bmin.x + static_cast<float>(tx) * tileWorld - border;
  cfg.bmin[1] = job.bmin.y;
  cfg.bmin[2] = job.bmin.z + static_cast<float>(ty) * tileWorld - border;
  cfg.bmax[0] = job.bmin.x + static_cast<float>(tx + 1) * tileWorld + border;
  cfg.bmax[1] = job.bmax.y;
  cfg.bmax[2] = job.bmin.z + static_cast<float>(ty + 1) * tileWorld + border;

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

  BuildContext ctx;
  auto fail = [&](const char* step) {
    out.error = fmt::format("tile ({}, {}): {}{}{}", tx, ty, step, ctx.error.empty() ? "" : ": ",
                            ctx.error);
  };

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return fail("heightfield");
  }
  if (!rcRasterizeTriangles(&ctx, job.vertices, job.vertexCount, tris.data(), areas.data(),
                            static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
    return fail("rasterisation");
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    return fail("compact heightfield");
  }
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return fail("erosion");

  bool regions = false;
  switch (job.settings->partition) {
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
  if (!regions) return fail("regions");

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

  // Polygons with flags 0 are invisible to every query: flag all walkable ones.
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = job.settings->agentHeight;
  params.walkableRadius = job.settings->agentRadius;
  params.walkableClimb = job.settings->agentClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.bmin[1] -= 0.5f * cfg.ch;
  params.bmax[1] -= 0.5f * cfg.ch;
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[3 * i + 1] -= 0.5f * cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    out.data = nullptr;
    return fail("tile data");
  }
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

std::shared_ptr<NavMesh> BuildNavMesh(const NavGeometry& geometry, const NavMeshBuildSettings& s) {
  if (std::string bad = CheckSettings(s); !bad.empty()) {
    Log::Error("Navigation mesh not built: {}", bad);
    return nullptr;
  }
  TileJob job;
  job.settings = &s;
  const float walkableCos = std::cos(s.agentMaxSlope * kDeg2Rad);
  bool anyWalkable = false;
  NavBounds walkBounds;
  const auto& verts = geometry.vertices();
  job.indices.reserve(geometry.triangleCount() * 3);
  job.areas.reserve(geometry.triangleCount());
  NavBounds allBounds;
  std::vector<unsigned char> usable;  // finite triangles; the rest are left out
  usable.reserve(geometry.triangleCount());
  for (const NavGeometry::Triangle& t : geometry.triangles()) {
    job.indices.insert(job.indices.end(), {t.a, t.b, t.c});
    unsigned char area = RC_NULL_AREA;
    bool finite = true;
    for (int v : {t.a, t.b, t.c}) {
      const Vec3 p = verts[static_cast<std::size_t>(v)];
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    usable.push_back(finite);
    if (!finite) {
      job.areas.push_back(area);
      continue;
    }
    for (int v : {t.a, t.b, t.c}) allBounds.Add(verts[static_cast<std::size_t>(v)]);
    if (t.area == NavArea::Walkable) {
      const Vec3 a = verts[static_cast<std::size_t>(t.a)];
      const Vec3 n = glm::cross(verts[static_cast<std::size_t>(t.b)] - a,
                                verts[static_cast<std::size_t>(t.c)] - a);
      const float len = glm::length(n);
      if (len > 0 && n.y / len > walkableCos) {
        area = RC_WALKABLE_AREA;
        anyWalkable = true;
        for (int v : {t.a, t.b, t.c}) walkBounds.Add(verts[static_cast<std::size_t>(v)]);
      }
    }
    job.areas.push_back(area);
  }
  if (!anyWalkable) {
    Log::Error("Navigation mesh not built: no walkable geometry");
    return nullptr;
  }

  // The mesh covers the walkable floors; obstacles beyond them do not matter.
  const float cs = s.cellSize, ch = s.cellHeight;
  // Recast rounds span tops up to whole voxels. With the grid's floor half a
  // voxel off the voxel lines, and the finished tiles lowered by half a voxel,
  // the mesh lies within half a voxel of the true floors.
  const float gridFloor =
      std::floor(allBounds.min.y / s.cellHeight) * s.cellHeight - 0.5f * s.cellHeight;
  job.bmin = Vec3(walkBounds.min.x, gridFloor, walkBounds.min.z);
  job.bmax = Vec3(walkBounds.max.x, std::max(allBounds.max.y, walkBounds.max.y + s.agentHeight),
                  walkBounds.max.z);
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

  const float tileWorld = static_cast<float>(s.tileSize) * cs;
  const double spanX = std::ceil((job.bmax.x - job.bmin.x) / tileWorld);
  const double spanZ = std::ceil((job.bmax.z - job.bmin.z) / tileWorld);
  // A polygon reference is 32 bits: tile bits + polygon bits + at least 10 salt bits.
  if (spanX * spanZ > (1 << 14)) {
    Log::Error("Navigation mesh not built: {} x {} tiles is too many; use a larger tileSize", spanX,
               spanZ);
    return nullptr;
  }
  const int tilesX = std::max(1, static_cast<int>(spanX));
  const int tilesZ = std::max(1, static_cast<int>(spanZ));
  const long tileTotal = static_cast<long>(tilesX) * tilesZ;
  const int tileBits = Log2(NextPow2(static_cast<unsigned>(tileTotal)));
  const int polyBits = std::min(16, 22 - tileBits);
  job.maxPolysPerTile = 1 << polyBits;
  job.tilesX = tilesX;
  job.vertices = reinterpret_cast<const float*>(verts.data());
  job.vertexCount = static_cast<int>(verts.size());

  // Bin the triangles into the tiles their footprint touches (borders included).
  job.tiles.resize(static_cast<std::size_t>(tileTotal));
  const float border = static_cast<float>(cfg.borderSize) * cs;
  for (std::size_t t = 0; t < job.areas.size(); ++t) {
    if (!usable[t]) continue;
    const Vec3 a = verts[static_cast<std::size_t>(job.indices[3 * t])];
    const Vec3 b = verts[static_cast<std::size_t>(job.indices[3 * t + 1])];
    const Vec3 c = verts[static_cast<std::size_t>(job.indices[3 * t + 2])];
    const Vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
    auto cell = [&](float v, float origin, int count) {
      return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, count - 1);
    };
    if (hi.x < job.bmin.x - border || lo.x > job.bmax.x + border || hi.z < job.bmin.z - border ||
        lo.z > job.bmax.z + border) {
      continue;
    }
    const int x0 = cell(lo.x - border, job.bmin.x, tilesX),
              x1 = cell(hi.x + border, job.bmin.x, tilesX);
    const int z0 = cell(lo.z - border, job.bmin.z, tilesZ),
              z1 = cell(hi.z + border, job.bmin.z, tilesZ);
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x)
        job.tiles[static_cast<std::size_t>(z * tilesX + x)].push_back(static_cast<int>(t));
    }
  }

  // Build the tiles on worker threads; each tile is independent.
  std::vector<TileOutput> outputs(static_cast<std::size_t>(tileTotal));
  unsigned threads = s.maxThreads > 0
                         ? static_cast<unsigned>(s.maxThreads)
                         : std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, static_cast<unsigned>(tileTotal));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < tileTotal; i = next++)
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

  auto freeAll = [&] {
    for (TileOutput& o : outputs) dtFree(o.data);
  };
  for (const TileOutput& o : outputs) {
    if (!o.error.empty()) {
      Log::Error("Navigation mesh not built: {}", o.error);
      freeAll();
      return nullptr;
    }
  }

  std::shared_ptr<NavMesh> result(new NavMesh());
  result->settings_ = s;
  result->bounds_ = geometry.bounds();
  result->mesh_ = dtAllocNavMesh();
  dtNavMeshParams params{};
  params.orig[0] = job.bmin.x;
  params.orig[1] = job.bmin.y;
  params.orig[2] = job.bmin.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = job.maxPolysPerTile;
  if (!result->mesh_ || dtStatusFailed(result->mesh_->init(&params))) {
    Log::Error("Navigation mesh not built: Detour could not set up the mesh");
    freeAll();
    return nullptr;
  }
  for (TileOutput& o : outputs) {
    if (!o.data) continue;
    if (dtStatusFailed(result->mesh_->addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(o.data);
      o.data = nullptr;
      Log::Error("Navigation mesh not built: Detour refused a tile");
      freeAll();
      return nullptr;
    }
    o.data = nullptr;  // owned by the mesh now
  }
  if (result->polygonCount() == 0) {
    Log::Error(
        "Navigation mesh not built: no walkable area is left once obstacles and the agent's size "
        "are "
        "taken into account");
    return nullptr;
  }
  return result;
}

}  // namespace engine
