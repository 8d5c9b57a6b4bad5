/*
 * Chooses one clip from driveLoops by the stored game and level modes and hands it to the sound
 * manager. It plays nothing itself. Without a sound manager or a usable clip, BgSound stays as it
 * was.
 */
#include "game/core/EnvironmentMusic.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManager.h"

namespace game {

void EnvironmentMusic::Awake() {
  SoundManager* sm = SoundManager::Instance.get();
  if (!sm) {
    // Started straight into this scene: its own sound manager may not have woken yet.
    if (engine::GameObject* o = engine::FindWithTag("SoundManager"))
      sm = o->GetComponent<SoundManager>();
  }
  if (!sm) return;
  // Free mode gives index 1 whatever level mode is stored; otherwise a stored mode of 2 picks
  // driveLoops[2].
  int environment = PrefsManager::GetGameMode() == "free" ? 1 : PrefsManager::GetLevelMode();
  // The range test comes before the cast: with three loops, -1 and 3 both stop here, as does an
  // empty slot.
  if (environment < 0 || environment >= int(driveLoops.size()) ||
      !driveLoops[size_t(environment)]) {
    engine::LogWarning("EnvironmentMusic: no drive loop for environment " +
                       std::to_string(environment) + "; the sound manager's own plays");
    return;
  }
  sm->BgSound = driveLoops[size_t(environment)];
}

HAULER_COMPONENT(EnvironmentMusic) {
  t.Field("driveLoops", &EnvironmentMusic::driveLoops);
}

}  // namespace game
