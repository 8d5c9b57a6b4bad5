#include "engine/settings.h"

#include "engine/json_read.h"
#include "engine/log.h"

namespace engine {

Settings& Settings::Get() {
  static Settings s;
  return s;
}

namespace {
constexpr JsonLimits kSettingsLimits{Settings::kMaxFileBytes, Settings::kMaxDepth};
}  // namespace

bool Settings::LoadFile(const std::string& path) {
  std::string error;
  auto j = ReadJsonFileBounded(path, "settings file " + path, error, kSettingsLimits);
  if (!j) {
    LogError(error + "; using defaults");
    return false;
  }
  return Load(*j, path);
}

bool Settings::LoadText(const std::string& text, const std::string& source) {
  std::string error;
  auto j = ParseJsonBounded(text, "settings " + source, error, kSettingsLimits);
  if (!j) {
    LogError(error + "; using defaults");
    return false;
  }
  return Load(*j, source);
}

bool Settings::Load(const nlohmann::json& j, const std::string& source) {
  if (!j.is_object()) {
    LogError("Settings " + source + " must be a JSON object of name: value; using defaults");
    return false;
  }
  // Merges rather than replaces: after {"a":1,"b":2}, loading {"b":3} leaves a at 1 and b at 3.
  for (auto it = j.begin(); it != j.end(); ++it) values_[it.key()] = it.value();
  return true;
}

// The pointer leads into the map, so it must not be kept past a Clear.
const nlohmann::json* Settings::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::string Settings::GetString(std::string_view key, std::string_view def) const {
  auto* v = Find(key);
  if (v && v->is_string()) return v->get<std::string>();
  if (v) LogWarning("Setting '" + std::string(key) + "' should be a string; using the default");
  return std::string(def);
}

int Settings::GetInt(std::string_view key, int def) const {
  auto* v = Find(key);
  if (v && v->is_number_integer()) {
    auto n = v->get<long long>();
    // 3000000000 is a JSON integer but does not fit an int, so it drops through to the warning and
    // the default.
    if (n >= INT32_MIN && n <= INT32_MAX) return int(n);
  }
  if (v) LogWarning("Setting '" + std::string(key) + "' should be an integer; using the default");
  return def;
}

float Settings::GetFloat(std::string_view key, float def) const {
  auto* v = Find(key);
  // Whole numbers count too: 2 reads as 2.0.
  if (v && v->is_number()) return v->get<float>();
  if (v) LogWarning("Setting '" + std::string(key) + "' should be a number; using the default");
  return def;
}

bool Settings::GetBool(std::string_view key, bool def) const {
  auto* v = Find(key);
  if (v && v->is_boolean()) return v->get<bool>();
  if (v)
    LogWarning("Setting '" + std::string(key) + "' should be true or false; using the default");
  return def;
}

bool Settings::Has(std::string_view key) const {
  return Find(key) != nullptr;
}
// An absent key and a stored null look alike here; Has tells them apart.
nlohmann::json Settings::Value(std::string_view key) const {
  auto* v = Find(key);
  return v ? *v : nlohmann::json();
}
void Settings::Set(std::string_view key, nlohmann::json value) {
  values_[std::string(key)] = std::move(value);
}
void Settings::Clear() {
  values_.clear();
}

}  // namespace engine
