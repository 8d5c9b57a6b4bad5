#pragma once
#include "app/options.h"

namespace app {
// Runs the loaded game without a window: a script when given, else for a fixed time.
int RunHeadless(const Options& options);
}  // namespace app
