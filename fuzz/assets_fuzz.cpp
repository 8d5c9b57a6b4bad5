// Random bytes as an asset file (textures, materials, clips): refused with a message or loaded,
// never a crash, and whatever was loaded reads back safely.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/field_codec.h"
#include "engine/json_read.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SetLogPrinting(false);
  auto& assets = engine::Assets::Get();
  assets.Clear();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto j = engine::ParseJsonBounded(text, "fuzz.json", error);
  if (!j) return 0;
  try {
    assets.LoadJson(*j, "fuzz.json");
  } catch (const engine::FieldError&) {
  }
  for (auto& [name, m] : assets.materials()) {
    (void)name;
    if (m && m->mainTexture) (void)m->mainTexture->pattern.size();
  }
  engine::ClearLog();
  return 0;
}
