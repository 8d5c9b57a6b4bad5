/*
 * Registers the template root's marker, with nothing to set or call.
 */
#include "game/mission/LevelData.h"

#include "engine/registry.h"

namespace game {

HAULER_COMPONENT(LevelData) {}

}  // namespace game
