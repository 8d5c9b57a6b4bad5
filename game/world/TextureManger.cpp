/*
 * OnEnable reads the environment mode and runs two independent steps: SwapMaterials changes
 * textures and tiling on the shared materials, and ActivateGround switches on a ground object
 * outside free mode. Each step warns and returns when its list has no entry for the mode, so one
 * can fail without stopping the other.
 */
#include "game/world/TextureManger.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "game/core/PrefsManager.h"

namespace game {
namespace {

// An unset material is skipped, but an unset texture is still assigned and leaves the material
// without one.
void SetTexture(const std::shared_ptr<engine::Material>& m,
                const std::shared_ptr<engine::Texture>& t) {
  if (m) m->mainTexture = t;
}
void SetTiling(const std::shared_ptr<engine::Material>& m, float tiling) {
  if (m) m->mainTextureScale = {tiling, tiling};
}

}  // namespace

void TextureManger::OnEnable() {
  const int m = PrefsManager::GetLevelMode();
  // Modes outside 0 to 2 keep the current materials, yet still reach ActivateGround when the game
  // mode isn't "free".
  if (m >= 0 && m <= 2) SwapMaterials(m);
  if (PrefsManager::GetGameMode() != "free") ActivateGround(m);
}

void TextureManger::SwapMaterials(int m) {
  // The caller has ruled out negative modes, so the cast is exact. With two texture sets, mode 2
  // stops here before any material is touched.
  if (size_t(m) >= Allleveltexture.size()) {
    engine::LogWarning("TextureManger on '" + name() + "': no texture set for environment " +
                       std::to_string(m) + "; materials unchanged");
    return;
  }
  const LevelTexture& T = Allleveltexture[size_t(m)];
  // The loops go over addresses, which spares copying the shared pointers.
  for (auto* mat : {&rock, &rock2, &ROCK3, &rock4, &rock5}) SetTexture(*mat, T.rock);
  for (auto* mat : {&path, &path2, &path3}) SetTexture(*mat, T.path);
  SetTexture(pathunder, T.pathUnder);
  SetTexture(parkingPoint, T.ParkingPoint);
  SetTexture(tree, T.Tree);
  SetTexture(wall2, T.wall2);
  SetTexture(wall3, T.wall3);
  // The first three rock materials follow the mode, 10 in mode 1 and 5 otherwise; rock4 and rock5
  // keep one tiling in every mode.
  for (auto* mat : {&rock, &rock2, &ROCK3}) SetTiling(*mat, RockTiling(m));
  for (auto* mat : {&rock4, &rock5}) SetTiling(*mat, kRock45Tiling);
  SetTiling(parkingPoint, kParkingTiling);
}

void TextureManger::ActivateGround(int m) {
  const int level = PrefsManager::GetCurrentLevel();
  const bool terrain = UsesTerrain(level);
  // The level picks the list and the mode picks the entry: in mode 1, level 8 uses Terrian1[1] and
  // level 7 uses WaterLevel[1].
  const auto& grounds = terrain ? Terrian1 : WaterLevel;
  if (m < 0 || size_t(m) >= grounds.size() || !grounds[size_t(m)]) {
    engine::LogWarning("TextureManger on '" + name() + "': no " +
                       (terrain ? "Terrian1" : "WaterLevel") + " ground for environment " +
                       std::to_string(m));
    return;
  }
  // Only this ground is touched; the others keep the state they already had.
  grounds[size_t(m)]->SetActive(true);
}

HAULER_COMPONENT(TextureManger) {
  t.Field("Allleveltexture", &TextureManger::Allleveltexture)
      .Field("rock", &TextureManger::rock)
      .Field("rock2", &TextureManger::rock2)
      .Field("ROCK3", &TextureManger::ROCK3)
      .Field("rock4", &TextureManger::rock4)
      .Field("rock5", &TextureManger::rock5)
      .Field("path", &TextureManger::path)
      .Field("path3", &TextureManger::path3)
      .Field("path2", &TextureManger::path2)
      .Field("pathunder", &TextureManger::pathunder)
      .Field("parkingPoint", &TextureManger::parkingPoint)
      .Field("tree", &TextureManger::tree)
      .Field("wall2", &TextureManger::wall2)
      .Field("wall3", &TextureManger::wall3)
      .Field("Terrian1", &TextureManger::Terrian1)
      .Field("WaterLevel", &TextureManger::WaterLevel);
}

}  // namespace game
