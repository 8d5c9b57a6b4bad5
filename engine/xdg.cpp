#include "engine/xdg.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>

namespace engine {

namespace fs = std::filesystem;

fs::path XdgFolder(const char* variable, const char* homeRelative, const char* fallback) {
  // XDG says a relative path in one of its variables is invalid and must be ignored.
  if (const char* v = std::getenv(variable); v && *v && fs::path(v).is_absolute())
    return fs::path(v) / "hauler";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home && *home) return fs::path(home) / homeRelative / "hauler";
  return fs::path(std::string("hauler-") + fallback);
}

fs::path DefaultConfigDir() {
  return XdgFolder("XDG_CONFIG_HOME", ".config", "config");
}
fs::path DefaultStateDir() {
  return XdgFolder("XDG_STATE_HOME", ".local/state", "state");
}
fs::path DefaultCacheDir() {
  return XdgFolder("XDG_CACHE_HOME", ".cache", "cache");
}

}  // namespace engine
