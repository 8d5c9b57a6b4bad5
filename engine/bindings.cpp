/*
 * Holds which keys and gamepad inputs belong to each action, starting from a built-in table.
 * LoadFromSettings rebuilds that table and then replaces single lists with those from the
 * settings, keeping the default where an entry is malformed. RebindKey changes one key at run
 * time, and ToJson gives the result in the shape that loading reads. Both loading and rebinding
 * keep Escape on the back action.
 */
#include "engine/bindings.h"

#include <algorithm>
#include <optional>

#include "engine/log.h"
#include "engine/settings.h"

namespace engine {

namespace {
constexpr const char* kReservedKey = "Escape";
constexpr size_t kMaxNamesPerAction = 8;
constexpr size_t kMaxNameLength = 40;

std::vector<ActionBinding> Defaults() {
  return {
      {"throttle", "Accelerate", {"W", "Up"}, {"+righttrigger"}},
      {"brake", "Brake / reverse", {"S", "Down"}, {"+lefttrigger"}},
      {"steerLeft", "Steer left", {"A", "Left"}, {"-leftx", "dpleft"}},
      {"steerRight", "Steer right", {"D", "Right"}, {"+leftx", "dpright"}},
      {"handbrake", "Handbrake", {"Space"}, {"a"}},
      {"nitrous", "Nitrous", {"Left Shift", "Right Shift"}, {"x", "rightshoulder"}},
      {"leverUp", "Forks up", {"R"}, {"-righty"}},
      {"leverDown", "Forks down", {"F"}, {"+righty"}},
      {"pause", "Pause", {}, {"start"}},
      {"flip", "Flip upright", {"T"}, {"y"}},
      {"view", "Camera view", {"C"}, {"rightstick"}},
      {"back", "Back", {"Escape"}, {"b", "back"}},
  };
}

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    // The shift leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode's end are not UTF-8.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 would decode to 0, below the 0x80 where two-byte forms begin, so it fails.
    if (cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += n;
  }
  return true;
}

}  // namespace

bool UsableKeyName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || !ValidUtf8(name)) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

namespace {

// A list of names from the settings; nullopt (logged) when it is not one.
std::optional<std::vector<std::string>> NameList(nlohmann::json v, const std::string& where) {
  std::vector<std::string> out;
  // A bare string counts as a list of one, so "W" and ["W"] mean the same. An empty list passes
  // too and leaves the action with no names on that device, apart from Escape on back.
  if (v.is_string()) v = nlohmann::json::array({v});
  if (!v.is_array() || v.size() > kMaxNamesPerAction) {
    LogWarning("Setting " + where + " should be a list of up to " +
               std::to_string(kMaxNamesPerAction) + " names; keeping the default");
    return std::nullopt;
  }
  for (const auto& n : v) {
    // One bad name discards the whole list, so an action does not end up with part of it.
    if (!n.is_string() || !UsableKeyName(n.get_ref<const std::string&>())) {
      LogWarning("Setting " + where +
                 " holds something that is not a key name; keeping the default");
      return std::nullopt;
    }
    out.push_back(n.get<std::string>());
  }
  return out;
}
}  // namespace

Bindings& Bindings::Get() {
  static Bindings b;
  return b;
}

Bindings::Bindings() : actions_(Defaults()) {}

void Bindings::ResetToDefaults() {
  actions_ = Defaults();
  ++revision_;
}

void Bindings::LoadFromSettings() {
  // Starting from the defaults lets actions not named in the settings keep theirs, and stops a
  // second load from building on the first.
  ResetToDefaults();
  nlohmann::json controls = Settings::Get().Value("controls");
  if (controls.is_null()) return;
  if (!controls.is_object()) {
    LogWarning(
        "Setting 'controls' should be an object with \"keyboard\" and \"gamepad\"; using the "
        "default controls");
    return;
  }
  for (const char* device : {"keyboard", "gamepad"}) {
    if (!controls.contains(device)) continue;
    const auto& section = controls[device];
    if (!section.is_object()) {
      LogWarning(std::string("Setting controls.") + device +
                 " should be an object of action: keys; using the defaults");
      continue;
    }
    for (auto it = section.begin(); it != section.end(); ++it) {
      std::string where = std::string("controls.") + device + "." + it.key();
      auto a = std::find_if(actions_.begin(), actions_.end(),
                            [&](const ActionBinding& b) { return b.action == it.key(); });
      if (a == actions_.end()) {
        LogWarning(
            "Setting " + where +
            " names no action (known: throttle, brake, steerLeft, "
            "steerRight, handbrake, nitrous, leverUp, leverDown, pause, flip, back); ignored");
        continue;
      }
      // The list replaces the default one whole, and its names are not removed from other actions,
      // so two actions can share a key; ActionsOfKey therefore returns a list.
      if (auto names = NameList(it.value(), where))
        (std::string(device) == "keyboard" ? a->keys : a->pad) = std::move(*names);
    }
  }
  // Escape always leaves a screen (and pauses in play), whatever the file says.
  for (ActionBinding& a : actions_)
    if (a.action == "back" && std::find(a.keys.begin(), a.keys.end(), kReservedKey) == a.keys.end())
      a.keys.push_back(kReservedKey);
}

// The pointer refers into actions_, so it must not be kept across a reset or load, which replace
// the vector.
const ActionBinding* Bindings::Find(std::string_view action) const {
  for (const ActionBinding& a : actions_)
    if (a.action == action) return &a;
  return nullptr;
}

std::vector<std::string> Bindings::ActionsOfKey(std::string_view key) const {
  std::vector<std::string> out;
  for (const ActionBinding& a : actions_)
    if (std::find(a.keys.begin(), a.keys.end(), key) != a.keys.end()) out.push_back(a.action);
  return out;
}

bool Bindings::RebindKey(std::string_view action, const std::string& key) {
  if (!UsableKeyName(key) || key == kReservedKey) return false;
  // Finding the action before anything is erased leaves the bindings untouched when the name is
  // unknown.
  auto target = std::find_if(actions_.begin(), actions_.end(),
                             [&](const ActionBinding& b) { return b.action == action; });
  if (target == actions_.end()) return false;
  // Takes the key from its old action, and from the target too, so it is not listed twice. With
  // the defaults, binding S to throttle turns W, Up into S, Up and leaves brake with Down; binding
  // Up instead gives just Up.
  for (ActionBinding& a : actions_) std::erase(a.keys, key);
  // The new key goes first; Escape, on back, stays beside it.
  if (target->keys.empty() || target->keys.front() == kReservedKey)
    target->keys.insert(target->keys.begin(), key);
  else
    target->keys.front() = key;
  ++revision_;
  return true;
}

nlohmann::json Bindings::ToJson() const {
  nlohmann::json keyboard = nlohmann::json::object(), pad = nlohmann::json::object();
  for (const ActionBinding& a : actions_) {
    keyboard[a.action] = a.keys;
    pad[a.action] = a.pad;
  }
  return {{"keyboard", keyboard}, {"gamepad", pad}};
}

std::string BindingText(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " / ") + n;
  // W and Up read as "W / Up"; an action with no names shows a dash.
  return out.empty() ? "-" : out;
}

}  // namespace engine
