#pragma once
// The settings file on disk: where it is, its first-run copy with commented defaults
// (content/default_config.json), and writing the settings back when the player changes one.
#include <filesystem>
#include <string>

namespace engine {

// The file this run reads and writes: --config FILE, else DefaultConfigDir()/config.json.
void SetSettingsPath(std::filesystem::path path);
const std::filesystem::path& SettingsPath();

// When there is no file at `path`, writes the commented defaults there. False (with `error`)
// when that fails; the game then runs on the defaults.
bool EnsureSettingsFile(const std::filesystem::path& path, std::string& error);

// Writes every current setting to SettingsPath() under the defaults' comment header, through a
// temporary file so a crash never leaves half a file; the file as it was is kept as .bak.
bool SaveSettings(std::string& error);

}  // namespace engine
