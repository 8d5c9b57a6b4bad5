#pragma once
#include "app/options.h"

namespace app {
// The autopilot plays the chosen mission levels headless, one fresh load each, and prints per
// run the level, environment, result, time used and limit. Exit 0 when every run was won.
int RunAutopilot(const Options& options);
}  // namespace app
