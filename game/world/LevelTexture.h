#pragma once
// The textures of one environment's look, for TextureManger (one per environment mode).
#include <memory>

#include "engine/assets/assets.h"

namespace game {

struct LevelTexture {
  std::shared_ptr<engine::Texture> rock, path, pathUnder, ParkingPoint, Tree, wall2, wall3;
};

}  // namespace game
