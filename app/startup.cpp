/*
 * Brings the game from parsed options to a loaded first scene, in an order where each step relies
 * on earlier ones. Content is located before anything is opened, then come the run log, settings,
 * random seed, data folder and store, and last the assets and scene. Problems with the log or the
 * player's own settings file are reported and startup goes on, while missing content, a store in
 * use or a refused scene ends it with a nonzero status and a message on stderr.
 */
#include "app/startup.h"

#include <cstdio>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "engine/bindings.h"
#include "engine/field_codec.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/run_log.h"
#include "engine/safe_file.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "engine/settings_file.h"
#include "engine/store/store.h"
#include "engine/xdg.h"
#include "packages/services/remote_config.h"
#include "packages/services/toast.h"

namespace app {

namespace {
// The settings file: --config FILE, else the player's own, written with defaults on first run.
void LoadSettings(const Options& o) {
  if (!o.config.empty()) {
    engine::SetSettingsPath(o.config);
    engine::Settings::Get().LoadFile(o.config);
  } else {
    const auto& path = engine::SettingsPath();
    std::string error;
    // A failure here is only a warning: nothing is loaded from the file and the current settings
    // stand.
    if (engine::EnsureSettingsFile(path, error))
      engine::Settings::Get().LoadFile(path.string());
    else
      engine::LogWarning("settings: " + error +
                         "; playing on the defaults. Make the folder writable, set "
                         "XDG_CONFIG_HOME, or pass --config FILE.");
  }
  // Bindings and the audio mix take their values from the settings, so both run after either
  // branch above, even when no file could be loaded.
  engine::Bindings::Get().LoadFromSettings();
  engine::AudioMix::LoadFromSettings();
}
}  // namespace

// Returns 0 when ready, 2 when content, assets or scene are unusable, and 3 when another game
// holds the data folder.
int StartGame(const Options& o) {
  engine::IgnoreFileSizeSignal();
  // Set before LoadSettings, so a notice raised during loading already has its handler.
  engine::SetSettingsNotice([](const std::string& text) { services::Toast::ShowLong(text); });
  engine::SetLogPrintLevel(o.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
  const auto& content = engine::ContentDir();
  if (content.empty()) {
    std::error_code ec;
    // The error_code overload doesn't throw; if the link can't be read, the message just shows an
    // empty path.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::fprintf(stderr,
                 "hauler: no game content found for %s (looked for share/games/hauler beside the "
                 "folder that holds it, and for content/ above it). Reinstall the game, or set "
                 "HAULER_CONTENT to the folder that holds build.json.\n",
                 exe.c_str());
    return 2;
  }
  if (!std::filesystem::exists(content / "build.json")) {
    std::fprintf(stderr,
                 "hauler: no game content in %s (its build.json is missing). Reinstall the game, "
                 "or set HAULER_CONTENT to the folder that holds build.json.\n",
                 content.c_str());
    return 2;
  }
  std::string logError;
  if (!engine::OpenRunLog(engine::DefaultStateDir(),
                          o.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info, logError))
    std::fprintf(stderr,
                 "hauler: playing without a log file: %s. Make the folder writable or set "
                 "XDG_STATE_HOME.\n",
                 logError.c_str());
  engine::LogInfo(std::string("hauler ") + HAULER_VERSION +
                  " starting; content folder: " + content.string());
  LoadSettings(o);
  // Tests whether a seed was given, not its value, so --seed 0 counts. The seed in use is logged
  // below, which makes a clock-seeded run repeatable too.
  engine::Random::Seed(o.seed ? *o.seed : engine::Random::ClockSeed());
  engine::LogInfo("random seed " + std::to_string(engine::Random::seed()) +
                  " (replay with --seed " + std::to_string(engine::Random::seed()) + ")");

  // Must precede Store::Open, which is handed DataDir().
  engine::SetDataDir(o.dataDir.empty() ? engine::DefaultDataDir()
                                       : std::filesystem::path(o.dataDir));
  // Only InUse stops the game; after any other failed open, startup continues.
  if (!engine::Store::Open(engine::DataDir()) &&
      engine::Store::Get().status() == engine::Store::Status::InUse) {
    // Two games on one folder would each lose the other's progress: the second one stops.
    std::fprintf(stderr,
                 "hauler: another running game is using %s; this one stops so that neither loses "
                 "progress. Close the other game, or pass --data-dir\n",
                 engine::DataDir().c_str());
    return 3;
  }

  // Remote values are read from the last fetch's file; a fresh fetch starts now when configured.
  services::RemoteConfig::Start();

  try {
    engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  } catch (const engine::FieldError& e) {
    std::fprintf(stderr, "hauler: assets refused: %s\n", e.what());
    return 2;
  }
  if (engine::SceneManager::sceneCountInBuildSettings() == 0) {
    std::fprintf(stderr, "hauler: no scenes in %s\n",
                 (engine::ContentDir() / "build.json").c_str());
    return 2;
  }
  if (!engine::SceneManager::LoadImmediately(o.scene)) {
    std::fprintf(stderr, "hauler: scene refused: %s\n", engine::SceneManager::lastError().c_str());
    return 2;
  }
  return 0;
}

}  // namespace app
