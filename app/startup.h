#pragma once
// What both modes do before the first frame: settings, data folder and store, assets, first scene.
#include <string>

#include "app/options.h"

namespace app {

// Returns 0 when the game is ready, else the exit status (2: content refused).
int StartGame(const Options& options);

}  // namespace app
