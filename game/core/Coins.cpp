/*
 * Adds coins to the stored balance, stopping at the int limits.
 */
#include "game/core/Coins.h"

#include <climits>
#include <cstdint>

#include "game/core/PrefsManager.h"

namespace game {

int SaturatingAdd(int a, int b) {
  // Summed in 64 bits, INT_MAX plus 1 cannot wrap and returns INT_MAX.
  const int64_t sum = int64_t(a) + int64_t(b);
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return int(sum);
}

int AddToCoinBalance(int coins) {
  int balance = SaturatingAdd(PrefsManager::GetCoinsValue(), coins);
  PrefsManager::SetCoinsValue(balance);
  return balance;
}

}  // namespace game
