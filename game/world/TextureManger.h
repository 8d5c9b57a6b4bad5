#pragma once
// Dresses the gameplay scene for the chosen environment each time its object is activated: the
// shared materials get that environment's textures and tiling, and in mission mode the level's
// ground object is switched on (Terrian1 for levels 4, 5, 6, 8 and 10, WaterLevel otherwise).
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"
#include "game/world/LevelTexture.h"

namespace game {

class TextureManger : public engine::Component {
 public:
  std::vector<LevelTexture> Allleveltexture;  // by environment mode
  std::shared_ptr<engine::Material> rock, rock2, ROCK3, rock4, rock5, path, path3, path2, pathunder,
      parkingPoint, tree, wall2, wall3;
  std::vector<engine::GameObjectRef> Terrian1;    // by environment mode
  std::vector<engine::GameObjectRef> WaterLevel;  // by environment mode

  void OnEnable() override;

  // Main-texture tiling of the rock and parking materials in mode `m` (0, 1 or 2).
  static float RockTiling(int m) { return m == 1 ? 10.0f : 5.0f; }
  static constexpr float kRock45Tiling = 5;
  static constexpr float kParkingTiling = 10;
  // The ground object kind a mission level uses.
  static bool UsesTerrain(int level) {
    return level == 4 || level == 5 || level == 6 || level == 8 || level == 10;
  }

 private:
  void SwapMaterials(int m);
  void ActivateGround(int m);
};

}  // namespace game
