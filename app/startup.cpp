#include "app/startup.h"

#include <cstdio>

#include "engine/assets/assets.h"
#include "engine/field_codec.h"
#include "engine/log.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "engine/store/store.h"

namespace app {

int StartGame(const Options& o) {
  engine::SetLogPrintLevel(o.verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
  if (!o.config.empty()) engine::Settings::Get().LoadFile(o.config);

  engine::SetDataDir(o.dataDir.empty() ? engine::DefaultDataDir()
                                       : std::filesystem::path(o.dataDir));
  if (!engine::Store::Open(engine::DataDir()) &&
      engine::Store::Get().status() == engine::Store::Status::InUse) {
    // Two games on one folder would each lose the other's progress: the second one stops.
    std::fprintf(stderr,
                 "hauler: another running game is using %s; this one stops so that neither loses "
                 "progress. Close the other game, or pass --data-dir\n",
                 engine::DataDir().c_str());
    return 3;
  }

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
