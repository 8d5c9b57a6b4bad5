#pragma once
#include "app/options.h"
#include "app/script.h"

namespace app {
// Runs the loaded game at a fixed frame rate: a script when given, else for a fixed time. With a
// view, the script's frames are shown in a window and its screenshots are taken.
int RunHeadless(const Options& options, ScriptView view = {});
}  // namespace app
