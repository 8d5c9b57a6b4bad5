/*
 * Generates terrain heights from a few shape parameters, answers height and layer-weight queries
 * on the grid, and keeps terrain data in a table by name. ReadTerrainData fills an entry from JSON
 * and builds its heights; components then find it by name and share it. Queries are const and
 * cannot build a missing grid, so EnsureHeights has to run first. Terrain adds a world position to
 * the shared data and tracks which terrains are enabled.
 */
#include "engine/render_data/terrain.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/registry.h"

namespace engine {
namespace {

// Repeatable for the same point and seed, so a terrain comes out alike each time. The unsigned
// arithmetic wraps by definition, also for negative inputs; the low 16 bits become 0..1, both ends
// included.
float Hash01(int x, int y, int seed) {
  auto h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Smooth value noise over a lattice of `cell` grid points.
float LatticeNoise(float x, float y, float cell, int seed) {
  float fx = x / cell, fy = y / cell;
  int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  float tx = fx - float(x0), ty = fy - float(y0);
  // Eases the blend so its slope is zero at lattice points, which avoids creases there. With cell
  // 9 and x 12, fx is 1.333 and tx goes from 0.333 to 0.259.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = LerpF(Hash01(x0, y0, seed), Hash01(x0 + 1, y0, seed), tx);
  float b = LerpF(Hash01(x0, y0 + 1, seed), Hash01(x0 + 1, y0 + 1, seed), tx);
  return LerpF(a, b, ty);
}

// Eases from 0 at e0 to 1 at e1; the two must differ, as their difference is the divisor.
float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

std::unordered_map<std::string, std::shared_ptr<TerrainData>>& Table() {
  static std::unordered_map<std::string, std::shared_ptr<TerrainData>> table;
  return table;
}

}  // namespace

// Two points per side is the least that leaves a cell to interpolate in and keeps n - 1 from being
// zero as a divisor.
int TerrainData::resolution() const {
  return std::clamp(heightmapResolution, 2, 513);
}

// A grid of the right size is kept even if size, seed or flatSize has changed since; clear heights
// first to force a rebuild.
void TerrainData::EnsureHeights() {
  const int n = resolution();
  if (heights.size() == size_t(n) * size_t(n)) return;
  heights.assign(size_t(n) * size_t(n), 0.0f);
  const float cx = size.x * 0.5f, cz = size.z * 0.5f;
  const float hx = std::max(flatSize.x * 0.5f, 0.0f), hz = std::max(flatSize.y * 0.5f, 0.0f);
  // Width of the band between the flat middle and the edge, at least 1 so a flat area as large as
  // the terrain does not divide by zero. With size.x 500 and flatSize.x 100 it is 250 - 50 = 200,
  // and x = 400 lies (150 - 50) / 200 = 0.5 of the way out.
  const float rimX = std::max(cx - hx, 1.0f), rimZ = std::max(cz - hz, 1.0f);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      float x = size.x * float(i) / float(n - 1), z = size.z * float(j) / float(n - 1);
      // 0 inside the flat middle, 1 at the edge of the terrain.
      float ox = std::max(std::fabs(x - cx) - hx, 0.0f) / rimX;
      float oz = std::max(std::fabs(z - cz) - hz, 0.0f) / rimZ;
      float out = std::min(std::max(ox, oz), 1.0f);
      float hills = 0.6f * LatticeNoise(float(i), float(j), 9, seed) +
                    0.4f * LatticeNoise(float(i), float(j), 4, seed + 1);
      // The 0.35 floor makes the rim rise even where the noise is zero; from 0.9 outwards this
      // term lies in 0.35..1.
      float h = Smooth(0.0f, 0.9f, out) * (0.35f + 0.65f * hills);
      // Bumps fade in over the first 15 % beyond the flat area, so its border has no step. They
      // can push the sum past 1, hence the clamp below.
      h += roughness * Smooth(0.0f, 0.15f, out) * LatticeNoise(float(i), float(j), 2, seed + 2);
      heights[size_t(j) * size_t(n) + size_t(i)] = Clamp01(h);
    }
}

float TerrainData::HeightAt(int i, int j) const {
  const int n = resolution();
  // Reads as level ground while the grid is missing or does not match the resolution.
  if (heights.size() != size_t(n) * size_t(n)) return 0;
  i = std::clamp(i, 0, n - 1);
  j = std::clamp(j, 0, n - 1);
  return heights[size_t(j) * size_t(n) + size_t(i)] * size.y;
}

float TerrainData::SampleHeight(float x, float z) const {
  const int n = resolution();
  if (size.x <= 0 || size.z <= 0) return 0;
  float fx = Clamp(x / size.x, 0, 1) * float(n - 1), fz = Clamp(z / size.z, 0, 1) * float(n - 1);
  // The last cell starts at n - 2, so the far edge still has a neighbour: with 65 points and x =
  // size.x, fx is 64, i is 63 and tx is 1.
  int i = std::min(int(fx), n - 2), j = std::min(int(fz), n - 2);
  float tx = fx - float(i), tz = fz - float(j);
  float a = LerpF(HeightAt(i, j), HeightAt(i + 1, j), tx);
  float b = LerpF(HeightAt(i, j + 1), HeightAt(i + 1, j + 1), tx);
  return LerpF(a, b, tz);
}

std::array<float, kMaxTerrainLayers> TerrainData::WeightsAt(int i, int j) const {
  std::array<float, kMaxTerrainLayers> w{};
  const int layers = std::min(int(terrainLayers.size()), kMaxTerrainLayers);
  if (layers <= 0) return w;
  w[0] = 1;
  const int n = resolution();
  const float h = size.y > 0 ? HeightAt(i, j) / size.y : 0;
  const float step = std::max(size.x, size.z) / float(n - 1);
  const float dx = HeightAt(i + 1, j) - HeightAt(i - 1, j);
  const float dz = HeightAt(i, j + 1) - HeightAt(i, j - 1);
  // Rise over run across two grid steps. With size 500 and 65 points a step is 7.8125 m, so a 6.25
  // m difference along x alone gives 6.25 / 15.625 = 0.4.
  const float slope = std::sqrt(dx * dx + dz * dz) / (2 * step);
  if (layers > 1) w[1] = Smooth(0.45f, 0.7f, LatticeNoise(float(i), float(j), 6, seed + 5));
  if (layers > 2) w[2] = Smooth(0.25f, 0.6f, slope);
  if (layers > 3) w[3] = Smooth(0.55f, 0.8f, h);
  // Later layers lie over earlier ones.
  for (int k = layers - 1; k > 0; --k)
    for (int m = 0; m < k; ++m) w[size_t(m)] *= 1 - w[size_t(k)];
  // Lower layers were reduced by weights already reduced themselves, so the sum can pass 1. If
  // layers 2 and 3 start at 0.5 and layer 1 at 0, the weights become 0.375, 0, 0.25 and 0.5, which
  // is 1.125 in all.
  float sum = 0;
  for (float v : w) sum += v;
  if (sum > 0)
    for (float& v : w) v /= sum;
  return w;
}

void TerrainData::SetTerrainLayers(std::vector<TerrainLayer> layers) {
  terrainLayers = std::move(layers);
  ++version;
}

// Uses the object's position but not its rotation or scale. Points outside the rectangle get the
// height of the nearest edge, so ask Covers first if that matters.
float Terrain::SampleHeight(Vec3 p) const {
  if (!terrainData) return 0;
  Vec3 o = transform().position();
  return o.y + terrainData->SampleHeight(p.x - o.x, p.z - o.z);
}

bool Terrain::Covers(Vec3 p) const {
  if (!terrainData) return false;
  Vec3 o = transform().position();
  const float x = p.x - o.x, z = p.z - o.z;
  return x >= 0 && z >= 0 && x <= terrainData->size.x && z <= terrainData->size.z;
}

namespace {
// Holds plain pointers without ownership; OnDisable must take a terrain out before it is
// destroyed.
std::vector<Terrain*>& Enabled() {
  static std::vector<Terrain*> list;
  return list;
}
}  // namespace

const std::vector<Terrain*>& Terrain::activeTerrains() {
  return Enabled();
}

void Terrain::OnEnable() {
  Enabled().push_back(this);
}

void Terrain::OnDisable() {
  auto& l = Enabled();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

GameObject* Terrain::CreateTerrainGameObject(std::shared_ptr<TerrainData> data) {
  GameObject* g = Engine::Get().CreateObject("Terrain");
  // Built before the component receives the data, since the height queries cannot build it. Null
  // data gives a terrain that covers nothing.
  if (data) data->EnsureHeights();
  g->AddComponent<Terrain>()->terrainData = std::move(data);
  return g;
}

std::shared_ptr<TerrainData> FindTerrainData(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second;
}

// An existing entry is returned as it is, so reading it again updates the terrains that already
// share it.
std::shared_ptr<TerrainData> AddTerrainData(const std::string& name) {
  auto& d = Table()[name];
  if (!d) d = std::make_shared<TerrainData>();
  d->name = name;
  return d;
}

// Drops the table's references; data that a terrain still holds lives on.
void ClearTerrainData() {
  Table().clear();
}

// Properties left out of the JSON keep the values already in the target.
void ReadTerrainData(const nlohmann::json& j, LoadContext& ctx, TerrainData& out,
                     const std::string& where) {
  if (!j.is_object()) throw FieldError(where + ": expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    ctx.field = k;
    if (k == "size")
      FieldCodec<Vec3>::Read(it.value(), ctx, out.size);
    else if (k == "resolution")
      FieldCodec<int>::Read(it.value(), ctx, out.heightmapResolution);
    else if (k == "flatSize")
      FieldCodec<Vec2>::Read(it.value(), ctx, out.flatSize);
    else if (k == "roughness")
      FieldCodec<float>::Read(it.value(), ctx, out.roughness);
    else if (k == "seed")
      FieldCodec<int>::Read(it.value(), ctx, out.seed);
    else
      throw FieldError(where + ": unknown property \"" + k + "\"");
  }
  // NaN compares false with everything, so the range tests below would let it through without this
  // check.
  auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(out.size.x) || !finite(out.size.y) || !finite(out.size.z) || out.size.x <= 0 ||
      out.size.z <= 0 || out.size.x > 100000 || out.size.z > 100000 || out.size.y < 0 ||
      out.size.y > 10000)
    throw FieldError(where + ": size must be positive and at most 100000 (height 10000)");
  if (out.heightmapResolution < 2 || out.heightmapResolution > 513)
    throw FieldError(where + ": resolution must be in 2..513");
  if (!finite(out.flatSize.x) || !finite(out.flatSize.y) || !finite(out.roughness))
    throw FieldError(where + ": flatSize and roughness must be numbers");
  // Cleared first because EnsureHeights would keep an old grid of the same size; the version bump
  // then tells renderers to rebuild.
  out.heights.clear();
  out.EnsureHeights();
  ++out.version;
}

// Null means no terrain data, while an unknown name is an error, so the named data must be in the
// table before an object refers to it.
void FieldCodec<std::shared_ptr<TerrainData>>::Read(const nlohmann::json& j, LoadContext&,
                                                    std::shared_ptr<TerrainData>& out) {
  out.reset();
  if (j.is_null()) return;
  if (!j.is_string()) ThrowExpected("terrain data (a name)", j);
  out = FindTerrainData(j.get<std::string>());
  if (!out) throw FieldError("no terrain data named '" + j.get<std::string>() + "'");
}

HAULER_COMPONENT(Terrain) {
  t.Field("terrainData", &Terrain::terrainData).Field("castShadows", &Terrain::castShadows);
}

}  // namespace engine
