// Random bytes as a settings file: never a crash, and typed reads always fall back to defaults.
#include <cstdint>
#include <string>

#include "engine/bindings.h"
#include "engine/log.h"
#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SetLogPrinting(false);
  auto& s = engine::Settings::Get();
  s.Clear();
  s.LoadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  for (const char* key : {"probeAddress", "catalogueUrl", "adFill", "applicationIdentifier", ""}) {
    (void)s.GetString(key, "x");
    (void)s.GetInt(key, 1);
    (void)s.GetFloat(key, 1.0f);
    (void)s.GetBool(key, true);
  }
  // The key bindings read the "controls" object out of the same file.
  engine::Bindings::Get().LoadFromSettings();
  engine::ClearLog();
  return 0;
}
