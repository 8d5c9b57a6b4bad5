/*
 * Binds each texture member to a string key in the field codec; a changed key no longer matches
 * data stored under the old one.
 */
#include "game/world/LevelTexture.h"

#include "engine/field_codec.h"

namespace game {

HAULER_RECORD(LevelTexture) {
  r.Field("rock", &LevelTexture::rock)
      .Field("path", &LevelTexture::path)
      .Field("pathUnder", &LevelTexture::pathUnder)
      .Field("ParkingPoint", &LevelTexture::ParkingPoint)
      .Field("Tree", &LevelTexture::Tree)
      .Field("wall2", &LevelTexture::wall2)
      .Field("wall3", &LevelTexture::wall3);
}

}  // namespace game
