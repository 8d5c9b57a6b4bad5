#pragma once
// The settings file on disk: where it is, its first-run copy with commented defaults
// (content/default_config.json), and writing the settings back when the player changes one.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The file this run reads and writes: --config FILE, else DefaultConfigDir()/config.json.
void SetSettingsPath(std::filesystem::path path);
const std::filesystem::path& SettingsPath();

// When there is no file at `path`, writes the commented defaults there. False (with `error`)
// when that fails; the game then runs on the defaults.
bool EnsureSettingsFile(const std::filesystem::path& path, std::string& error);

// Writes the current values of `keys` back into the settings file: only those values change, so
// every other value, comment and blank line of the file stays as it was; the file as it was is
// kept as config.json.bak. Both are written through a temporary file, so a crash never leaves
// half a file; a settings file that is a link is written through to the file it leads to. A file
// that does not read as a settings object is never written over: the first refusal of a run says
// so in the log and through the notice, later ones only in the log. Failures are logged here.
bool SaveSettings(const std::vector<std::string>& keys);

// Where a message for the player goes (a toast in the game); the log only when none is set.
void SetSettingsNotice(std::function<void(const std::string&)> notice);

}  // namespace engine
