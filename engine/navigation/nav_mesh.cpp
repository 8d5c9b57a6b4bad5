/*
 * Bakes box colliders into a tiled Detour navigation mesh, answers path queries on it and steers a
 * crowd of agents over it. BakeNow sorts the collected triangles into tiles and turns each into
 * Detour data through Recast; Impl::Adopt then loads the result into the mesh, query and crowd
 * that the other methods use. A background bake works on its own copies, and its result is taken
 * up by Poll on the calling thread. Agent indices belong to the current crowd and are void after
 * the next Bake or Clear.
 */
#include "engine/navigation/nav_mesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <mutex>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"

namespace engine {
namespace {

constexpr int kMaxAgents = 128;

// The test hold on background bakes.
std::mutex holdMutex;
std::condition_variable holdChanged;
bool holdBakes = false;

// Runs on the bake thread before any work. The flag is tested before sleeping, so a bake that is
// not held passes straight through.
void WaitWhileHeld() {
  std::unique_lock<std::mutex> lock(holdMutex);
  holdChanged.wait(lock, [] { return !holdBakes; });
}
constexpr float kMaxAgentRadius = 3.0f;
// The default dtQueryFilter rejects a polygon whose flags are 0, so this bit is what lets queries
// use one.
constexpr unsigned short kWalkFlag = 1;

// One baked tile: Detour's tile data (owned, dtAlloc'd until a mesh takes it).
struct TileData {
  unsigned char* data = nullptr;
  int size = 0;
  int polygons = 0;
};

// What a bake hands back: the tiles and the grid they lie on, or an error text.
struct BakeResult {
  std::vector<TileData> tiles;
  dtNavMeshParams params{};
  std::string error;
  float milliseconds = 0;
  int polygons = 0;
  // TileData holds bare pointers, so clearing the vector alone would free nothing. Adopt nulls
  // those it has passed on.
  void Free() {
    for (TileData& t : tiles) dtFree(t.data);
    tiles.clear();
  }
};

// Frees a Recast object on every way out of BakeTile, early error returns included; a copy would
// free it twice.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* t) : p(t) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

// Cells along a tile's side. The map is baked in square tiles so that each tile's regions,
// outlines and polygons stay small: one mesh over a whole town outlines every block as a hole in
// one region, and that step grows much faster than the area.
constexpr int kTileCells = 96;
// Detour's 32-bit polygon references share 22 bits between the tile and the polygon in it.
constexpr int kRefBits = 22;

// Smallest number of bits that tells n values apart: 1 gives 0, 5 gives 3, 9 gives 4.
int BitsFor(int n) {
  int bits = 0;
  while ((1 << bits) < n) ++bits;
  return bits;
}

// Bakes one tile: the triangles `tris` (indices into g's triangles) rasterised with a border of
// cells round the tile, so its edges meet the neighbours'. Empty tiles give no data and no error.
std::string BakeTile(const NavGeometry& g, const std::vector<int>& tris, const rcConfig& base,
                     int tx, int tz, const NavMeshSettings& s, TileData& out) {
  rcConfig cfg = base;
  const float tileWorld = float(kTileCells) * cfg.cs;
  // With 0.3 m cells a tile is 96 x 0.3 = 28.8 m wide, so tile 2 starts 57.6 m from the origin.
  cfg.bmin[0] = base.bmin[0] + float(tx) * tileWorld;
  cfg.bmin[2] = base.bmin[2] + float(tz) * tileWorld;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld;
  cfg.bmax[2] = cfg.bmin[2] + tileWorld;
  const float pad = float(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] -= pad;
  cfg.bmin[2] -= pad;
  cfg.bmax[0] += pad;
  cfg.bmax[2] += pad;
  cfg.width = cfg.height = kTileCells + 2 * cfg.borderSize;

  rcContext ctx(false);
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
    return "out of memory for the height field";
  const int nv = int(g.verts.size() / 3);
  std::vector<int> local;
  local.reserve(tris.size() * 3);
  for (int t : tris) local.insert(local.end(), g.tris.begin() + t * 3, g.tris.begin() + t * 3 + 3);
  const int nt = int(tris.size());
  // Area 0 is unwalkable; the next call marks the triangles within the slope limit. Steep ones are
  // still rasterised and so stand as obstacles.
  std::vector<unsigned char> areas(size_t(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nv, local.data(), nt,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), nv, local.data(), areas.data(), nt, *solid.p,
                            cfg.walkableClimb))
    return "the triangles could not be rasterised";
  // This pass makes low steps walkable, while the next two take walkability away at ledges and
  // under low ceilings. Run after them, it could restore what they removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);
  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  // The walkable area is shrunk by the agent's radius before regions are cut, so an agent whose
  // centre follows a path keeps clear of walls.
  if (!chf.p ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) ||
      !rcBuildRegionsMonotone(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return "the walkable regions could not be built";
  Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!cset.p ||
      !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p))
    return "the region outlines could not be built";
  // Nothing walkable here: an empty string with out.data still null tells BakeNow to skip the
  // tile.
  if (cset.p->nconts == 0) return {};
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p))
    return "the polygon mesh could not be built (too many vertices?)";
  // The colliders are boxes with flat tops: Detour's own triangulation of the polygons is height
  // detail enough, and sampling more is the dearest step of a bake on a large map.
  if (pmesh.p->npolys <= 0) return {};
  for (int i = 0; i < pmesh.p->npolys; ++i)
    pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams p{};
  p.verts = pmesh.p->verts;
  p.vertCount = pmesh.p->nverts;
  p.polys = pmesh.p->polys;
  p.polyAreas = pmesh.p->areas;
  p.polyFlags = pmesh.p->flags;
  p.polyCount = pmesh.p->npolys;
  p.nvp = pmesh.p->nvp;
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentClimb;
  p.tileX = tx;
  p.tileY = tz;
  // rcBuildContours has already taken the border off these bounds, so they meet the neighbouring
  // tiles'.
  rcVcopy(p.bmin, pmesh.p->bmin);
  rcVcopy(p.bmax, pmesh.p->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return "Detour refused the polygon mesh";
  out.polygons = pmesh.p->npolys;
  return {};
}

// Touches only its arguments and locals, so it can run on another thread. A result with an error
// carries no tiles, and its milliseconds stay 0.
BakeResult BakeNow(const NavGeometry& g, const NavMeshSettings& s) {
  BakeResult out;
  auto start = std::chrono::steady_clock::now();
  const int nv = int(g.verts.size() / 3), nt = int(g.tris.size() / 3);
  if (nv < 3 || nt < 1) {
    out.error = "the scene has no static colliders to walk on";
    return out;
  }
  for (int i : g.tris)
    if (i < 0 || i >= nv) {
      out.error = "a triangle names a vertex that is not there";
      return out;
    }
  for (float v : g.verts)
    if (!std::isfinite(v) || std::fabs(v) > 1e6f) {
      out.error = "a collider lies at a position that is not a finite number within 1e6";
      return out;
    }
  rcConfig cfg{};
  rcCalcBounds(g.verts.data(), nv, cfg.bmin, cfg.bmax);
  // For the automatic cell size: 1000 x 1000 m gives sqrt(1e6 / 3e5), about 1.83 m; 100 x 100 m
  // gives 0.18, raised to 0.3.
  const float area = (cfg.bmax[0] - cfg.bmin[0]) * (cfg.bmax[2] - cfg.bmin[2]);
  // About 300 000 cells at most: large open maps get coarser cells, so the bake stays short.
  cfg.cs = s.cellSize > 0 ? s.cellSize : std::clamp(std::sqrt(area / 3.0e5f), 0.3f, 3.0f);
  cfg.ch = std::max(s.cellHeight, 0.05f);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0 || double(cfg.width) * cfg.height > 16.0e6) {
    out.error = "the scene is too large to bake at " + std::to_string(cfg.cs) + " m cells";
    return out;
  }
  cfg.walkableSlopeAngle = s.maxSlope;
  // Height and radius round up and climb rounds down, so the grid does not grant agents more than
  // the settings do: a 0.5 m radius on 0.3 m cells becomes 2 cells.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.borderSize = cfg.walkableRadius + 3;
  // Long outline edges stay whole: splitting them gives contours of hundreds of vertices whose
  // triangulation is the slowest step of a bake.
  cfg.maxEdgeLen = 0;
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;

  // Rounded up so that a part tile at the far side counts: 200 cells give (200 + 95) / 96 = 3.
  const int tilesX = (cfg.width + kTileCells - 1) / kTileCells;
  const int tilesZ = (cfg.height + kTileCells - 1) / kTileCells;
  // Each triangle goes to every tile its footprint (with the border) touches.
  std::vector<std::vector<int>> perTile(size_t(tilesX) * size_t(tilesZ));
  const float tileWorld = float(kTileCells) * cfg.cs;
  const float pad = float(cfg.borderSize) * cfg.cs;
  for (int t = 0; t < nt; ++t) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const float* v = &g.verts[size_t(g.tris[size_t(t * 3 + k)]) * 3];
      lo[0] = std::min(lo[0], v[0]);
      hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]);
      hi[1] = std::max(hi[1], v[2]);
    }
    auto cell = [&](float w, float origin, int count) {
      return std::clamp(int(std::floor((w - origin) / tileWorld)), 0, count - 1);
    };
    // With 28.8 m tiles and a 1.5 m pad, a triangle from 28.0 to 28.5 m reaches 30.0 and goes to
    // tiles 0 and 1; tile 1 needs it in its border.
    const int x0 = cell(lo[0] - pad, cfg.bmin[0], tilesX),
              x1 = cell(hi[0] + pad, cfg.bmin[0], tilesX);
    const int z0 = cell(lo[1] - pad, cfg.bmin[2], tilesZ),
              z1 = cell(hi[1] + pad, cfg.bmin[2], tilesZ);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) perTile[size_t(z) * size_t(tilesX) + size_t(x)].push_back(t);
  }

  int maxPolys = 1;
  for (int z = 0; z < tilesZ; ++z)
    for (int x = 0; x < tilesX; ++x) {
      const auto& tris = perTile[size_t(z) * size_t(tilesX) + size_t(x)];
      if (tris.empty()) continue;
      TileData tile;
      std::string error = BakeTile(g, tris, cfg, x, z, s, tile);
      if (!error.empty()) {
        out.Free();
        out.error = error;
        return out;
      }
      if (!tile.data) continue;
      out.polygons += tile.polygons;
      maxPolys = std::max(maxPolys, tile.polygons);
      out.tiles.push_back(tile);
    }
  if (out.tiles.empty()) {
    out.error = "no surface is wide and flat enough for the agents";
    return out;
  }
  // The other 10 bits of a reference are Detour's salt, and the mesh refuses to start with fewer.
  // 300 tiles take 9 bits and 5000 polygons 13, which just fits.
  if (BitsFor(tilesX * tilesZ) + BitsFor(maxPolys) > kRefBits) {
    out.Free();
    out.error = "the scene is too large to bake at " + std::to_string(cfg.cs) +
                " m cells (too many tiles and polygons)";
    return out;
  }
  rcVcopy(out.params.orig, cfg.bmin);
  out.params.tileWidth = out.params.tileHeight = tileWorld;
  out.params.maxTiles = tilesX * tilesZ;
  out.params.maxPolys = maxPolys;
  out.milliseconds =
      std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
  return out;
}

}  // namespace

// Bits 0, 1 and 2 of k choose the positive side on x, y and z, so corner 5 is (+x, -y, +z). h
// holds half extents and must not be negative: one mirrored axis would turn the faces inside out.
void NavGeometry::AddBox(Vec3 c, Quat q, Vec3 h) {
  const int base = int(verts.size() / 3);
  for (int k = 0; k < 8; ++k) {
    Vec3 local{(k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z};
    Vec3 w = c + q * local;
    verts.insert(verts.end(), {w.x, w.y, w.z});
  }
  // Each face wound counter-clockwise seen from outside (Recast takes that side as the top).
  static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                  {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (auto& f : faces) {
    tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
    tris.insert(tris.end(), {base + f[0], base + f[2], base + f[3]});
  }
}

// Between calls mesh, query and crowd are either all set or all null. pending is valid from the
// start of a background bake until its result is taken.
struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  std::future<BakeResult> pending;
  int polygons = 0;
  // Doubles as a marker: -1 means a bake failed and EnsureBaked must not try again.
  float bakeMs = 0;
  int users = 0;
  int tickedFrame = -1;
  float sinceUpdate = 0;  // seconds the crowd has not been updated for

  // The crowd and the query point into the mesh, so it is freed last. Nulling the pointers lets
  // this run twice and turns ready() false.
  void Drop() {
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    polygons = 0;
  }

  // Takes over the result's tiles. If the bake failed or Detour does not start, it logs and leaves
  // no mesh, which callers check afterwards.
  void Adopt(BakeResult r) {
    Drop();
    bakeMs = r.milliseconds;
    if (!r.error.empty()) {
      LogWarning("navigation mesh: " + r.error + "; agents stand still");
      return;
    }
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    crowd = dtAllocCrowd();
    if (!mesh || !query || !crowd || dtStatusFailed(mesh->init(&r.params))) {
      r.Free();
      Drop();
      LogWarning("navigation mesh: Detour could not load the baked mesh; agents stand still");
      return;
    }
    // A tile the mesh takes is freed with it; one it refuses is freed here.
    for (TileData& t : r.tiles) {
      if (dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr)))
        dtFree(t.data);
      t.data = nullptr;
    }
    if (dtStatusFailed(query->init(mesh, 4096)) ||
        !crowd->init(kMaxAgents, kMaxAgentRadius, mesh)) {
      Drop();
      LogWarning("navigation mesh: the path query or crowd did not start; agents stand still");
      return;
    }
    polygons = r.polygons;
    LogInfo("navigation mesh: " + std::to_string(polygons) + " polygons baked in " +
            std::to_string(int(std::lround(bakeMs))) + " ms");
  }

  // ext is half the search box on each axis. Detour reports success even when it finds no polygon
  // and leaves ref at 0, hence the second test.
  bool Nearest(const float* p, const float* ext, dtPolyRef& ref, float* out) const {
    if (!query) return false;
    dtQueryFilter filter;
    ref = 0;
    if (dtStatusFailed(query->findNearestPoly(p, ext, &filter, &ref, out))) return false;
    return ref != 0;
  }
};

NavMesh& NavMesh::Get() {
  static NavMesh nav;
  return nav;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() {
  if (impl_->pending.valid()) HoldBackgroundBakes(false);
  if (impl_->pending.valid()) impl_->pending.wait();
  impl_->Drop();
}

// Copies the scene into plain numbers on the calling thread, so the bake thread need not touch
// live objects. Boxes on a rigidbody are skipped because they can move.
NavGeometry NavMesh::CollectSceneGeometry() {
  NavGeometry g;
  for (BoxCollider* b : Engine::Get().FindObjectsOfType<BoxCollider>()) {
    if (b->isTrigger || !b->isActiveAndEnabled() || b->attachedRigidbody()) continue;
    const Transform& t = b->transform();
    Vec3 half = Scale(t.lossyScale(), b->size) * 0.5f;
    // A negative scale gives negative half extents, which would flip AddBox's faces.
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    g.AddBox(t.TransformPoint(b->center), t.rotation(), half);
  }
  return g;
}

// Each open-ended wait for a pending bake in this class first calls this with false, since a held
// bake would never finish. Such a wait therefore also ends a test's hold.
void NavMesh::HoldBackgroundBakes(bool hold) {
  {
    std::lock_guard<std::mutex> lock(holdMutex);
    holdBakes = hold;
  }
  holdChanged.notify_all();
}

// Only one bake runs at a time: an unfinished one is waited for and its tiles are freed. The old
// mesh goes at once, so queries fail until the new one is adopted.
void NavMesh::Bake(NavGeometry geometry, bool background) {
  if (impl_->pending.valid()) {
    HoldBackgroundBakes(false);
    impl_->pending.wait();
    impl_->pending.get().Free();  // superseded
  }
  impl_->pending = {};
  impl_->Drop();
  NavMeshSettings s = settings;
  if (background) {
    impl_->pending = std::async(std::launch::async, [g = std::move(geometry), s] {
      WaitWhileHeld();
      return BakeNow(g, s);
    });
    // A small scene's bake is done within the frame: its agents start at once.
    if (impl_->pending.wait_for(std::chrono::milliseconds(kInlineWaitMs)) ==
        std::future_status::ready)
      Poll();
  } else {
    impl_->Adopt(BakeNow(geometry, s));
  }
}

void NavMesh::EnsureBaked() {
  if (impl_->mesh || impl_->pending.valid()) return;
  // A failed bake is not repeated for every agent: the mesh stays empty until the scene goes.
  if (impl_->bakeMs < 0) return;
  Bake(CollectSceneGeometry(), backgroundBake);
  // Marks a bake that failed within this call; one that fails later is marked in Poll.
  if (!impl_->mesh && !impl_->pending.valid()) impl_->bakeMs = -1;
}

void NavMesh::Poll() {
  if (!impl_->pending.valid()) return;
  if (impl_->pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // get() empties the future, so baking() turns false and each result is adopted once.
  impl_->Adopt(impl_->pending.get());
  if (!impl_->mesh) impl_->bakeMs = -1;
}

void NavMesh::Wait() {
  if (!impl_->pending.valid()) return;
  HoldBackgroundBakes(false);
  impl_->pending.wait();
  Poll();
}

// Setting bakeMs to 0 lets EnsureBaked try again after a failure. The user count and the settings
// are kept.
void NavMesh::Clear() {
  if (impl_->pending.valid()) HoldBackgroundBakes(false);
  if (impl_->pending.valid()) impl_->pending.wait();
  if (impl_->pending.valid()) {
    impl_->pending.get().Free();
  }
  impl_->Drop();
  impl_->bakeMs = 0;
  impl_->tickedFrame = -1;
  impl_->sinceUpdate = 0;
}

bool NavMesh::ready() const {
  return impl_->crowd != nullptr;
}
bool NavMesh::baking() const {
  return impl_->pending.valid();
}
int NavMesh::polygonCount() const {
  return impl_->polygons;
}
float NavMesh::lastBakeMilliseconds() const {
  return impl_->bakeMs;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls it tight into
// corner points. True can still mean a route that stops short of the target.
bool NavMesh::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  corners.clear();
  const float ext[3] = {4, 8, 4};
  const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
  dtPolyRef ra, rb;
  float pa[3], pb[3];
  if (!impl_->Nearest(a, ext, ra, pa) || !impl_->Nearest(b, ext, rb, pb)) return false;
  dtQueryFilter filter;
  // A route through more polygons is cut off at this count; its last polygon is then not rb, so it
  // is ended like a partial path.
  constexpr int kMaxPolys = 512;
  dtPolyRef polys[kMaxPolys];
  int npolys = 0;
  if (dtStatusFailed(impl_->query->findPath(ra, rb, pa, pb, &filter, polys, &npolys, kMaxPolys)) ||
      npolys == 0)
    return false;
  float end[3] = {pb[0], pb[1], pb[2]};
  // A partial path ends at the nearest point of its last polygon.
  if (polys[npolys - 1] != rb)
    impl_->query->closestPointOnPoly(polys[npolys - 1], pb, end, nullptr);
  float pts[kMaxPolys * 3];
  int npts = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(pa, end, polys, npolys, pts, nullptr, nullptr,
                                                    &npts, kMaxPolys)))
    return false;
  for (int i = 0; i < npts; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
  return !corners.empty();
}

bool NavMesh::SamplePosition(Vec3 p, float maxDistance, Vec3& hit) const {
  const float c[3] = {p.x, p.y, p.z};
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref;
  float out[3];
  if (!impl_->Nearest(c, ext, ref, out)) return false;
  hit = {out[0], out[1], out[2]};
  // The search box reaches sqrt(3) times further at its corners than at its sides: with 2 m, hits
  // up to 3.46 m away count.
  return Distance(hit, p) <= maxDistance * 1.7321f;
}

namespace {
dtCrowdAgentParams CrowdParams(const NavAgentParams& a) {
  dtCrowdAgentParams p{};
  p.radius = std::clamp(a.radius, 0.05f, kMaxAgentRadius);
  p.height = std::max(a.height, 0.1f);
  p.maxAcceleration = std::max(a.maxAcceleration, 0.0f);
  p.maxSpeed = std::max(a.maxSpeed, 0.0f);
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  // Agents keep apart by separation; Detour's velocity sampling round neighbours and walls,
  // and its per-frame visibility shortcut, cost most of a crowd update and walkers on open
  // streets need neither.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}
}  // namespace

// Searches two radii plus 1 m sideways (2 m for a radius of 0.5) and 4 m up and down. Gives -1
// without a crowd, without mesh nearby or when the crowd is full; the other agent methods ignore a
// negative index.
int NavMesh::AddAgent(Vec3 position, const NavAgentParams& params) {
  if (!impl_->crowd) return -1;
  const float c[3] = {position.x, position.y, position.z};
  const float ext[3] = {params.radius * 2 + 1, 4, params.radius * 2 + 1};
  dtPolyRef ref;
  float on[3];
  if (!impl_->Nearest(c, ext, ref, on)) return -1;
  dtCrowdAgentParams p = CrowdParams(params);
  return impl_->crowd->addAgent(on, &p);
}

void NavMesh::RemoveAgent(int index) {
  if (impl_->crowd && index >= 0) impl_->crowd->removeAgent(index);
}

void NavMesh::UpdateAgent(int index, const NavAgentParams& params) {
  if (!impl_->crowd || index < 0) return;
  dtCrowdAgentParams p = CrowdParams(params);
  impl_->crowd->updateAgentParameters(index, &p);
}

// The target is snapped to the mesh first. True means the crowd took the request, not that a path
// exists.
bool NavMesh::MoveAgent(int index, Vec3 target) {
  if (!impl_->crowd || index < 0) return false;
  const float c[3] = {target.x, target.y, target.z};
  const float ext[3] = {4, 8, 4};
  dtPolyRef ref;
  float on[3];
  if (!impl_->Nearest(c, ext, ref, on)) return false;
  return impl_->crowd->requestMoveTarget(index, ref, on);
}

void NavMesh::StopAgent(int index) {
  if (!impl_->crowd || index < 0) return;
  impl_->crowd->resetMoveTarget(index);
  if (dtCrowdAgent* a = impl_->crowd->getEditableAgent(index)) {
    // Without a target the agent would still coast to a halt; zero velocities stop it now and end
    // the extrapolation in AgentState.
    dtVset(a->vel, 0, 0, 0);
    dtVset(a->dvel, 0, 0, 0);
    dtVset(a->nvel, 0, 0, 0);
  }
}

NavAgentState NavMesh::AgentState(int index) const {
  NavAgentState s;
  if (!impl_->crowd || index < 0) return s;
  const dtCrowdAgent* a = impl_->crowd->getAgent(index);
  if (!a || !a->active) return s;
  s.velocity = {a->vel[0], a->vel[1], a->vel[2]};
  // The crowd may step less often than frames pass, so the position is carried on from its last
  // step: 2 m/s with 0.05 s saved up adds 0.1 m.
  s.position = Vec3{a->npos[0], a->npos[1], a->npos[2]} + s.velocity * impl_->sinceUpdate;
  s.valid = true;
  return s;
}

// Saves up frame time and hands it to the crowd in one step. Repeated calls for one frame return
// at once, so several callers do not speed the agents up.
void NavMesh::Tick(float dt, int frame) {
  if (frame == impl_->tickedFrame) return;
  impl_->tickedFrame = frame;
  if (!impl_->crowd || dt <= 0) return;
  impl_->sinceUpdate += dt;
  // The slack absorbs rounding: six frames of 1/60 s may sum to just under an interval of 0.1 s.
  if (impl_->sinceUpdate + 1e-4f < crowdInterval) return;
  impl_->crowd->update(impl_->sinceUpdate, nullptr);
  impl_->sinceUpdate = 0;
}

void NavMesh::Retain() {
  ++impl_->users;
}

void NavMesh::Release() {
  // The last user out clears the mesh, waiting for a running bake. The count is held at 0 if
  // released too often.
  if (--impl_->users <= 0) {
    impl_->users = 0;
    Clear();
  }
}

}  // namespace engine
