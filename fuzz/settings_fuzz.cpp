// Random bytes as a settings file: never a crash, typed reads always fall back to defaults, and
// writing a value back into the text is refused or done.
#include <cstdint>
#include <string>

#include "engine/bindings.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/settings_text.h"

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
  // The same text as the file a setting is written back into: refused or edited, never a crash.
  std::string text(reinterpret_cast<const char*>(data), size), error;
  (void)engine::SetSettingInText(text, "controls", engine::Bindings::Get().ToJson(), error);
  (void)engine::SetSettingInText(text, "audio.music_volume", 0.25, error);
  engine::ClearLog();
  return 0;
}
