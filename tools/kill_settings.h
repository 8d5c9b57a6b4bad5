#pragma once
// The kill test's settings round: a script moves the music slider again and again, so the game
// writes config.json (and config.json.bak) back each time it rests, and is killed with SIGKILL at
// random moments. After each kill both files must read whole, keep the player's comment and
// values, and hold the last acknowledged volume (or the one being written).
#include <string>

// Prints its figures; returns the number of failed checks.
int KillSettingsWriteBack(const std::string& binary, int kills, unsigned seed, bool jitter);
