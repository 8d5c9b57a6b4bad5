/*
 * Turns the stored level number into a live level object. Start first wraps a number past the end
 * back to 1, then CreateLevel maps it to a template name, builds that prefab and hands its root to
 * the engine. A level without a template falls back to the first one, so creation stops only on an
 * empty list or a refused prefab.
 */
#include "game/mission/LevelSpawningManager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_file.h"
#include "game/core/LevelIndex.h"
#include "game/core/PrefsManager.h"
#include "game/mission/LevelData.h"

namespace game {

void LevelSpawningManager::Start() {
  if (PrefsManager::GetCurrentLevel() >= 20) PrefsManager::SetCurrentLevel(1);
  CreateLevel();
}

void LevelSpawningManager::CreateLevel() {
  int level = PrefsManager::GetCurrentLevel();
  int index = LevelIndex(level);
  // Level 12 maps to index 0 rather than 11, so the first test catches it; level 5 with three
  // templates gives index 4 and fails the second.
  if (index != level - 1 || index >= int(levels.size())) {
    if (levels.empty()) {
      engine::LogError("LevelSpawningManager: no level templates; nothing created");
      return;
    }
    // Played as level 1, as the mission controller's level index rule does.
    engine::LogWarning("LevelSpawningManager: no template for level " + std::to_string(level) +
                       "; creating level 1");
    index = 0;
  }
  engine::SceneBuild built = engine::SceneBuilder::Prefab(levels[size_t(index)]);
  if (!built.ok()) {
    engine::LogError("LevelSpawningManager: level template refused: " + built.error);
    return;
  }
  if (!built.roots.front()->GetComponent<LevelData>())
    engine::LogWarning("LevelSpawningManager: template '" + levels[size_t(index)] +
                       "' has no LevelData on its root");
  // The move gives the root away, so the LevelData check has to come before it.
  engine::Engine::Get().Adopt(std::move(built.roots.front()));
}

void LevelSpawningManager::Replay() {
  CreateLevel();
}

void LevelSpawningManager::OnNewLevelCraeted() {}

HAULER_COMPONENT(LevelSpawningManager) {
  t.Field("levels", &LevelSpawningManager::levels)
      .Op("CreateLevel", &LevelSpawningManager::CreateLevel)
      .Op("Replay", &LevelSpawningManager::Replay)
      .Op("OnNewLevelCraeted", &LevelSpawningManager::OnNewLevelCraeted);
}

}  // namespace game
