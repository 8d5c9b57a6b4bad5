/*
 * Registers the item marker, with nothing to set or call.
 */
#include "game/mission/LevelItems.h"

#include "engine/registry.h"

namespace game {

HAULER_COMPONENT(LevelItems) {}

}  // namespace game
