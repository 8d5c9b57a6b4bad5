#pragma once
// Which keys and gamepad controls drive each input action. Read from the settings file's
// "controls" object (keyboard: key names as SDL's scancode names, "W", "Left Shift"; gamepad:
// SDL's button names, "a", "start", and axes with a sign, "+righttrigger", "-leftx"); the
// controls page rebinds a key and writes the file back.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct ActionBinding {
  std::string action;  // "throttle", "steerLeft", ...
  std::string label;   // what the controls page shows
  std::vector<std::string> keys;
  std::vector<std::string> pad;
};

class Bindings {
 public:
  static Bindings& Get();
  // Back to the defaults, then whatever the settings' "controls" names; a wrong entry is logged
  // and its action keeps the default.
  void LoadFromSettings();
  void ResetToDefaults();

  const std::vector<ActionBinding>& actions() const { return actions_; }
  const ActionBinding* Find(std::string_view action) const;
  // The actions `key` is bound to.
  std::vector<std::string> ActionsOfKey(std::string_view key) const;

  // Makes `key` the first key of `action` and takes it off every other action, so one key never
  // does two things. Refused (false) for an unknown action, a name UsableKeyName refuses or
  // "Escape", which stays on back (the HUD's pause button in play) so a player can always leave a
  // screen.
  bool RebindKey(std::string_view action, const std::string& key);

  nlohmann::json ToJson() const;
  // Grows with every change, so a reader that caches resolved keys knows to look again.
  int revision() const { return revision_; }

 private:
  Bindings();
  std::vector<ActionBinding> actions_;
  int revision_ = 0;
};

// A key or button name the bindings take: 1 to 40 bytes of UTF-8 without control characters.
// Names come from the settings file, the keyboard and scripts; this is where they are checked.
bool UsableKeyName(std::string_view name);

// Text for a binding list on the controls page: "W / Up".
std::string BindingText(const std::vector<std::string>& names);

}  // namespace engine
