// What the page and browser tests may ask of the running game: one scenario-script line, run
// against the live game between two frames ("expect scene 1", "store int COINSEARNED 50", ...).
// The answer is its exit status (0 passed); a failure's message goes to the page's log.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "app/script.h"

extern "C" EMSCRIPTEN_KEEPALIVE int hauler_script_line(const char* text) {
  std::vector<app::ScriptLine> lines;
  std::string error;
  if (!app::ParseScript(text ? text : "", lines, error)) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return 2;
  }
  return app::ScriptRunner(60).Run(lines);
}
