// Random bytes as the key names of the settings file's "controls" (one name a line, dealt to the
// actions in turn) and as a key rebound on the controls page: never a crash; every name the
// bindings keep is one UsableKeyName takes, each action keeps at most eight, Escape stays on
// back, a rebound key does one thing only, and the bindings always write back as JSON.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/bindings.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace {

void CheckBindings() {
  const auto& b = engine::Bindings::Get();
  for (const auto& a : b.actions()) {
    // Eight from the file, and Escape on back.
    if (a.keys.size() > (a.action == "back" ? 9u : 8u) || a.pad.size() > 8) std::abort();
    for (const auto& k : a.keys)
      if (!engine::UsableKeyName(k)) std::abort();
    for (const auto& p : a.pad)
      if (!engine::UsableKeyName(p)) std::abort();
    (void)engine::BindingText(a.keys);
  }
  // Strict UTF-8: a name that passed the check never makes the write-back throw.
  (void)b.ToJson().dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SetLogPrinting(false);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names;
  for (size_t start = 0; start <= text.size() && names.size() < 64;) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  static const char* kActions[] = {"throttle",  "brake",   "steerLeft", "steerRight",
                                   "handbrake", "nitrous", "leverUp",   "leverDown",
                                   "pause",     "flip",    "back"};
  nlohmann::json keyboard = nlohmann::json::object(), pad = nlohmann::json::object();
  for (size_t i = 0; i < names.size(); ++i) {
    // Only valid UTF-8 can stand in a JSON document at all; the rest goes to the rebind below.
    nlohmann::json name = names[i];
    try {
      (void)name.dump();
    } catch (const nlohmann::json::exception&) {
      continue;
    }
    auto& device = i % 2 ? pad : keyboard;
    device[kActions[i % 11]].push_back(names[i]);
  }
  auto& s = engine::Settings::Get();
  s.Clear();
  s.Set("controls", {{"keyboard", keyboard}, {"gamepad", pad}});
  auto& b = engine::Bindings::Get();
  b.LoadFromSettings();
  CheckBindings();
  for (size_t i = 0; i < names.size() && i < 8; ++i) {
    const char* action = kActions[(i * 5) % 11];
    if (b.RebindKey(action, names[i])) {
      if (!engine::UsableKeyName(names[i]) || names[i] == "Escape") std::abort();
      auto on = b.ActionsOfKey(names[i]);
      if (on.size() != 1 || on[0] != action) std::abort();
    }
    const auto* back = b.Find("back");
    bool escape = false;
    for (const auto& k : back->keys) escape |= k == "Escape";
    if (!escape) std::abort();
  }
  CheckBindings();
  b.ResetToDefaults();
  s.Clear();
  engine::ClearLog();
  return 0;
}
