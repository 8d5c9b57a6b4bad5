/*
 * Exposes the texture list to the field codec under one key.
 */
#include "game/world/TerrainTexture.h"

#include "engine/field_codec.h"

namespace game {

HAULER_RECORD(TerrainTexture) {
  r.Field("Textures", &TerrainTexture::Textures);
}

}  // namespace game
