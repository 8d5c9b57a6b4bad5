/*
 * Turns a stored level into an index: 11 gives 10, while 12 and 0 give 0.
 */
#include "game/core/LevelIndex.h"

namespace game {

int LevelIndex(int storedLevel) {
  int index = storedLevel - 1;
  return index >= 0 && index < kLevelsPerEnvironment ? index : 0;
}

}  // namespace game
