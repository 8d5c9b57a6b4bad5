// Random bytes as a remote configuration document: never a crash; a refused document keeps the
// values before it, and every typed read answers (its default when the value does not fit).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "packages/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SetLogPrinting(false);
  using services::RemoteConfig;
  RemoteConfig::Apply(R"({"AdPriority0": 3})", "seed");
  std::string text(reinterpret_cast<const char*>(data), size);
  bool taken = RemoteConfig::Apply(text, "fuzz");
  if (!taken && RemoteConfig::GetInt("AdPriority0", 0) != 3) std::abort();
  for (const char* key : {"AdPriority0", "AdPriority1", "AdPriority4", "CB_promotion", ""}) {
    (void)RemoteConfig::GetInt(key, 7);
    (void)RemoteConfig::GetBool(key, true);
  }
  engine::ClearLog();
  return 0;
}
