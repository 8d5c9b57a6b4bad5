/*
 * Draws one index at start and uses it for the terrain textures, the dressings and the sky, so
 * entries at the same position in the three lists belong together. Start has to pick the index
 * before CreateTerrain reads it. Without terrain looks nothing is changed, while missing terrain
 * data or a missing sky skips just that part.
 */
#include "game/world/ChangeEnviroment.h"

#include "engine/log.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"

namespace game {

void ChangeEnviroment::Start() {
  Instance = engine::Ref<ChangeEnviroment>(this);
  if (TerrainTextures.empty()) {
    engine::LogWarning("ChangeEnviroment on '" + name() + "': no terrain looks; nothing built");
    return;
  }
  // The run's own generator, so a seed replays the look.
  selectedtexture = engine::Random::Range(0, int(TerrainTextures.size()));
  CreateTerrain();
  // The list may be shorter than the looks or hold empty entries; a look without a dressing of its
  // own still switches the others off.
  for (size_t i = 0; i < dressings.size(); ++i)
    if (dressings[i]) dressings[i]->SetActive(int(i) == selectedtexture);
  auto* sky = camera ? camera->GetComponent<engine::Skybox>() : nullptr;
  if (!sky) {
    engine::LogWarning("ChangeEnviroment on '" + name() + "': the camera has no Skybox");
  } else if (size_t(selectedtexture) >= skyboxes.size()) {
    engine::LogWarning("ChangeEnviroment on '" + name() + "': no sky for look " +
                       std::to_string(selectedtexture) + "; the sky is unchanged");
  } else {
    sky->material = skyboxes[size_t(selectedtexture)];
    // The scene's sky too, so the cameras without a sky of their own (the cinematic rig) match.
    engine::RenderSettings::skybox = sky->material;
  }
}

// Indexes TerrainTextures with selectedtexture unchecked, so the list must not be empty and the
// index must be in range.
void ChangeEnviroment::CreateTerrain() {
  if (!terraindata) {
    engine::LogWarning("ChangeEnviroment on '" + name() + "': no terrain data; nothing built");
    return;
  }
  std::vector<engine::TerrainLayer> layers;
  for (const auto& tex : TerrainTextures[size_t(selectedtexture)].Textures)
    layers.push_back({tex, {kTileSize, kTileSize}});
  // Replaces the layers on the terrain data held by this component, before the terrain object is
  // created from it.
  terraindata->SetTerrainLayers(std::move(layers));
  engine::GameObject* g = engine::Terrain::CreateTerrainGameObject(terraindata);
  terrain = engine::Ref<engine::Terrain>(g->GetComponent<engine::Terrain>());
  // Only the position is taken over, not the marker's rotation or scale.
  if (terrainTransform) g->transform.SetPosition(terrainTransform->transform.position());
}

HAULER_COMPONENT(ChangeEnviroment) {
  t.Field("TerrainTextures", &ChangeEnviroment::TerrainTextures)
      .Field("terraindata", &ChangeEnviroment::terraindata)
      .Field("terrainTransform", &ChangeEnviroment::terrainTransform)
      .Field("skyboxes", &ChangeEnviroment::skyboxes)
      .Field("camera", &ChangeEnviroment::camera)
      .Field("dressings", &ChangeEnviroment::dressings)
      .Probe("selectedtexture", [](const ChangeEnviroment& c) { return c.selectedtexture; });
}

}  // namespace game
