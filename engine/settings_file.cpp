#include "engine/settings_file.h"

#include "engine/json_read.h"
#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/scene_file.h"
#include "engine/settings.h"
#include "engine/settings_text.h"
#include "engine/xdg.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
fs::path g_path;
std::function<void(const std::string&)> g_notice;
bool g_refusalSaid = false;

fs::path DefaultsFile() {
  return ContentDir() / "default_config.json";
}

bool ReadDefaults(std::string& text, std::string& error) {
  if (ReadFileCapped(DefaultsFile(), Settings::kMaxFileBytes, text, error) == ReadResult::Ok)
    return true;
  error = "the defaults " + DefaultsFile().string() + " cannot be read" +
          (error.empty() ? "" : " (" + error + ")");
  return false;
}

// A file the player may have half-edited is never written over; the player hears of it once.
void RefuseToWriteOver(const fs::path& path, const std::string& why) {
  if (g_refusalSaid) {
    LogInfo("settings: not saved, " + path.string() + " still cannot be read");
    return;
  }
  g_refusalSaid = true;
  LogError("settings: " + why +
           "; the changes of this run are not saved and the file stays as it is. Mend it, or "
           "remove it to start from the defaults");
  if (g_notice) g_notice("Settings file could not be read: changes are not saved this run");
}
}  // namespace

void SetSettingsPath(fs::path path) {
  g_path = std::move(path);
  g_refusalSaid = false;
}

const fs::path& SettingsPath() {
  if (g_path.empty()) g_path = DefaultConfigDir() / "config.json";
  return g_path;
}

void SetSettingsNotice(std::function<void(const std::string&)> notice) {
  g_notice = std::move(notice);
}

bool EnsureSettingsFile(const fs::path& path, std::string& error) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) return true;
  std::string defaults;
  if (!ReadDefaults(defaults, error)) return false;
  if (!WriteFileAtomically(path, defaults, error)) return false;
  LogInfo("settings: wrote the defaults to " + path.string());
  return true;
}

bool SaveSettings(const std::vector<std::string>& keys) {
  const fs::path& path = SettingsPath();
  std::string text, error;
  ReadResult read = ReadFileCapped(path, Settings::kMaxFileBytes, text, error);
  if (read == ReadResult::Refused) {
    RefuseToWriteOver(path, error);
    return false;
  }
  const std::string before = text;
  if (read == ReadResult::Missing) {
    if (!ReadDefaults(text, error)) text = "{\n}\n";
  } else {
    JsonLimits limits{Settings::kMaxFileBytes, Settings::kMaxDepth};
    auto doc = ParseJsonBounded(text, path.string(), error, limits);
    if (!doc || !doc->is_object()) {
      RefuseToWriteOver(path, doc ? path.string() + ": not a JSON object of name: value" : error);
      return false;
    }
  }
  for (const std::string& key : keys) {
    if (!Settings::Get().Has(key)) continue;
    if (!SetSettingInText(text, key, Settings::Get().Value(key), error)) {
      LogError("settings: " + error + "; not saved");
      return false;
    }
  }
  if (read == ReadResult::Ok) {
    if (text == before) return true;
    std::string bakError;
    if (!WriteFileAtomically(path.string() + ".bak", before, bakError))
      LogWarning("settings: cannot keep the file as it was: " + bakError);
  }
  if (!WriteFileAtomically(path, text, error, {.throughLink = true})) {
    LogError("settings: " + error + "; the change holds for this run only");
    return false;
  }
  LogInfo("settings: saved " + path.string());
  return true;
}

}  // namespace engine
