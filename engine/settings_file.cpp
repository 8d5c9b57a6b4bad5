/*
 * Locates the settings file, creates it from the shipped defaults and writes the current settings
 * back to it. Creating and saving both end in WriteAtomically, which fills a temporary file and
 * then renames it over the target. Saving takes its values from the shared Settings map and its
 * leading comments from the defaults file.
 */
#include "engine/settings_file.h"

#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/scene_file.h"
#include "engine/settings.h"
#include "engine/xdg.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Empty until a path is set or SettingsPath first fills in the default.
fs::path g_path;

std::string ReadAll(const fs::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  ok = bool(in);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

fs::path DefaultsFile() {
  return ContentDir() / "default_config.json";
}

// The comment block above the defaults' opening brace.
std::string CommentHeader() {
  bool ok = false;
  std::string text = ReadAll(DefaultsFile(), ok);
  // Keeps the newline but not the brace: in "// a\n{" the match is at 4, so five characters are
  // taken. A file that opens with the brace has no header.
  auto brace = text.find("\n{");
  return ok && brace != std::string::npos ? text.substr(0, brace + 1) : std::string();
}

bool WriteAtomically(const fs::path& path, const std::string& text, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  fs::path tmp = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes buffered text out so that a failed write shows in the stream's state below.
    out.flush();
    if (!out) {
      error = "cannot write " + tmp.string();
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}
}  // namespace

void SetSettingsPath(fs::path path) {
  g_path = std::move(path);
}

const fs::path& SettingsPath() {
  if (g_path.empty()) g_path = DefaultConfigDir() / "config.json";
  return g_path;
}

bool EnsureSettingsFile(const fs::path& path, std::string& error) {
  std::error_code ec;
  // Looks at the link itself, so a dangling symbolic link counts as present and is left alone.
  if (fs::exists(fs::symlink_status(path, ec))) return true;
  bool ok = false;
  std::string defaults = ReadAll(DefaultsFile(), ok);
  if (!ok) {
    error = "the defaults " + DefaultsFile().string() + " cannot be read";
    return false;
  }
  if (!WriteAtomically(path, defaults, error)) return false;
  LogInfo("settings: wrote the defaults to " + path.string());
  return true;
}

bool SaveSettings(std::string& error) {
  const fs::path& path = SettingsPath();
  nlohmann::json all = nlohmann::json::object();
  for (const auto& [key, value] : Settings::Get().values()) all[key] = value;
  std::error_code ec;
  if (fs::exists(path, ec)) {
    // A failed backup only warns; the save still goes ahead.
    fs::copy_file(path, path.string() + ".bak", fs::copy_options::overwrite_existing, ec);
    if (ec) LogWarning("settings: cannot keep a copy of " + path.string() + ": " + ec.message());
  }
  if (!WriteAtomically(path, CommentHeader() + all.dump(2) + "\n", error)) return false;
  LogInfo("settings: saved " + path.string());
  return true;
}

}  // namespace engine
