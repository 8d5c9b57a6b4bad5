#pragma once
// The level index rule, the one place it is computed: the stored level number minus 1 when that
// is less than 11, else 0. A stored level below 1 (a hand-edited store) also plays level 1.

namespace game {

inline constexpr int kLevelsPerEnvironment = 11;

int LevelIndex(int storedLevel);

}  // namespace game
