// The level index rule that the mission controller, the objective chain and the level spawner
// share: a stored level outside 1..11 plays level 1.
#include "game/core/LevelIndex.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(LevelIndex, StoredLevelToIndex) {
  struct Case {
    int stored, index;
  } cases[] = {{1, 0}, {2, 1}, {11, 10}, {12, 0}, {19, 0}, {20, 0}, {0, 0}, {-1, 0}, {-100, 0}};
  for (auto c : cases) EXPECT_EQ(LevelIndex(c.stored), c.index) << "stored " << c.stored;
}

}  // namespace
}  // namespace game
