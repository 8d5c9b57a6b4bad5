#pragma once
// Coin sums stop at the ends of int: a balance near the largest int never wraps to a negative
// one. Every place that adds coins (pick-ups, rewards, offers, purchases) goes through here.

namespace game {

// a + b, held at the largest or smallest int instead of wrapping.
int SaturatingAdd(int a, int b);

// Adds `coins` (negative to spend) to the stored balance "COINSEARNED", saturating; returns the
// new balance.
int AddToCoinBalance(int coins);

}  // namespace game
