// Feeds arbitrary bytes to the scene loader. It must refuse or build, never crash; a built tree is
// dropped without entering the world.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::SetLogPrinting(false);
    return true;
  }();
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::SceneBuild build = engine::SceneBuilder::FromText(text, "fuzz.json");
  if (!build.ok() && !build.roots.empty()) __builtin_trap();  // a refused scene must be empty
  engine::ClearLog();
  return 0;
}
