#pragma once
// Settings from --config FILE (JSON with comments): outside-service values such as the probe
// address, the catalogue address, ad network fill and the application identifier. A missing or
// unreadable file is logged and the defaults stand. engine/settings_file.h writes the file.
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
 public:
  // A settings file is a short list of names and values.
  static constexpr size_t kMaxFileBytes = size_t(1) << 20;
  static constexpr int kMaxDepth = 64;

  static Settings& Get();
  // Returns false (and logs) when the file cannot be read or parsed; earlier values stay.
  bool LoadFile(const std::string& path);
  // `source` names the text in messages.
  bool LoadText(const std::string& text, const std::string& source);

  std::string GetString(std::string_view key, std::string_view def = "") const;
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0) const;
  bool GetBool(std::string_view key, bool def = false) const;
  bool Has(std::string_view key) const;
  // The raw value, for settings that take more than one type; null when absent.
  nlohmann::json Value(std::string_view key) const;
  const std::map<std::string, nlohmann::json, std::less<>>& values() const { return values_; }
  void Set(std::string_view key, nlohmann::json value);
  void Clear();

 private:
  bool Load(const nlohmann::json& j, const std::string& source);
  const nlohmann::json* Find(std::string_view key) const;
  std::map<std::string, nlohmann::json, std::less<>> values_;
};

}  // namespace engine
