#pragma once
// Builds a terrain at run time from one of several looks, drawn at random when the component
// first becomes active from the run's seeded generator, and gives the camera the sky (and the
// dressing, where it has one) that goes with that look.
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "engine/render_data/terrain.h"
#include "game/world/TerrainTexture.h"

namespace game {

class ChangeEnviroment : public engine::Component {
 public:
  static inline engine::Ref<ChangeEnviroment> Instance;

  std::vector<TerrainTexture> TerrainTextures;
  std::shared_ptr<engine::TerrainData> terraindata;
  engine::Ref<engine::Terrain> terrain;
  engine::GameObjectRef terrainTransform;  // where the new terrain is placed
  int selectedtexture = 0;
  std::vector<std::shared_ptr<engine::Material>> skyboxes;  // by look
  engine::GameObjectRef camera;                             // carries the Skybox
  // Optional, by look: the trees, rocks or dunes that go with it; the chosen one is switched
  // on, the others off.
  std::vector<engine::GameObjectRef> dressings;

  static constexpr float kTileSize = 700;

  void Start() override;
  void CreateTerrain();
};

}  // namespace game
