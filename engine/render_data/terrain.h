#pragma once
// Terrain: a height grid over a rectangle with splat layers (a texture and its tile size each)
// blended by per-point weights. The data is an asset shared by every terrain built from it; the
// renderer rebuilds its mesh when `version` changes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"

namespace engine {

struct TerrainLayer {
  std::shared_ptr<Texture> diffuseTexture;
  Vec2 tileSize = {15, 15};  // metres per texture repeat
};

inline constexpr int kMaxTerrainLayers = 4;

struct TerrainData {
  std::string name;
  Vec3 size = {500, 40, 500};    // width (x), highest height (y), length (z); origin at a corner
  int heightmapResolution = 65;  // points per side, 2..513
  // The shape when no heights are given: flat inside `flatSize` (centred), rolling hills that
  // climb towards the edges beyond it, `roughness` of small bumps everywhere outside.
  Vec2 flatSize = {0, 0};
  float roughness = 0.15f;
  int seed = 1;
  std::vector<float> heights;  // resolution x resolution, 0..1 of size.y, row by row along z
  std::vector<TerrainLayer> terrainLayers;
  int version = 0;

  int resolution() const;
  // Height in metres at grid point (i along x, j along z), clamped to the grid.
  float HeightAt(int i, int j) const;
  // Height in metres at a point in terrain space (0..size.x, 0..size.z), bilinear.
  float SampleHeight(float x, float z) const;
  // Weights of the first min(layers, 4) layers at a grid point, summing to 1: layer 0 is the
  // base, 1 lies in patches, 2 on slopes and 3 on the heights.
  std::array<float, kMaxTerrainLayers> WeightsAt(int i, int j) const;
  // Replaces the layers (bumps the version).
  void SetTerrainLayers(std::vector<TerrainLayer> layers);
  // Fills `heights` from the shape when empty or the wrong size.
  void EnsureHeights();
};

class Terrain : public Component {
 public:
  std::shared_ptr<TerrainData> terrainData;
  bool castShadows = false;

  float SampleHeight(Vec3 worldPosition) const;
  // Whether the terrain's rectangle lies under (or over) the point.
  bool Covers(Vec3 worldPosition) const;
  // The enabled terrains in the world, in the order they were enabled.
  static const std::vector<Terrain*>& activeTerrains();

  void OnEnable() override;
  void OnDisable() override;

  // A new scene object "Terrain" carrying a Terrain built from the data.
  static GameObject* CreateTerrainGameObject(std::shared_ptr<TerrainData> data);
};

template <>
struct FieldCodec<std::shared_ptr<TerrainData>> {
  static void Read(const nlohmann::json& j, LoadContext&, std::shared_ptr<TerrainData>& out);
};

// The terrain data assets, by name (the "terrains" section of the asset files).
std::shared_ptr<TerrainData> FindTerrainData(const std::string& name);
std::shared_ptr<TerrainData> AddTerrainData(const std::string& name);
void ReadTerrainData(const nlohmann::json& j, LoadContext& ctx, TerrainData& out,
                     const std::string& where);
void ClearTerrainData();

}  // namespace engine
