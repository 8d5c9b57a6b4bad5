// Random bytes as a scenario script: parsing and the check of every command before a run never
// crash, and a script that parses keeps its lines in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SetLogPrinting(false);
  std::string text(reinterpret_cast<const char*>(data), size), error;
  std::vector<app::ScriptLine> lines;
  if (app::ParseScript(text, lines, error)) {
    int last = 0;
    for (const auto& line : lines) {
      if (line.number <= last || line.words.empty()) std::abort();
      last = line.number;
    }
    app::ScriptRunner runner(60);
    (void)runner.Validate(lines, error);
  } else if (error.empty()) {
    std::abort();
  }
  engine::ClearLog();
  return 0;
}
