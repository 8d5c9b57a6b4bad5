#pragma once
// The splat layers of one terrain look, in layer order, for ChangeEnviroment.
#include <memory>
#include <vector>

#include "engine/assets/assets.h"

namespace game {

struct TerrainTexture {
  std::vector<std::shared_ptr<engine::Texture>> Textures;
};

}  // namespace game
