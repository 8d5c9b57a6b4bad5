/*
 * Stores the mode, environment, level and vehicle picked on the front-end screens through
 * PrefsManager, then changes scene. Buttons call the setters and LoadScene directly; a splash
 * screen instead sets autoLoadScene and lets Start queue the load. The setters write straight
 * through without range checks, so callers must pass values the gameplay scene accepts.
 */
#include "game/mission/MissionLauncher.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManager.h"

namespace game {

void MissionLauncher::Start() {
  // Scenes leave the gameplay scene paused or not; these screens always run.
  engine::Time::timeScale = 1;
  // The delay counts game time, so the time scale has to be restored first. The string must keep
  // matching the AutoLoad operation registered below.
  if (autoLoadScene >= 0) Invoke("AutoLoad", autoLoadDelay);
}

void MissionLauncher::AutoLoad() {
  LoadScene(autoLoadScene);
}

void MissionLauncher::SetFreeMode() {
  PrefsManager::SetGameMode("free");
}
void MissionLauncher::SetMissionMode() {
  PrefsManager::SetGameMode("challange");
}
void MissionLauncher::SetEnvironment(int mode) {
  PrefsManager::SetLevelMode(mode);
}
void MissionLauncher::SetLevel(int level) {
  PrefsManager::SetCurrentLevel(level);
}
void MissionLauncher::SetVehicle(int vehicle) {
  PrefsManager::SetSelectedPlayerValue(vehicle);
}

void MissionLauncher::LoadScene(int buildIndex) {
  // With three scenes in the build list, 0 to 2 pass; the unset value -1 is refused here too.
  if (buildIndex < 0 || buildIndex >= engine::SceneManager::sceneCountInBuildSettings()) {
    engine::LogError("MissionLauncher: no scene " + std::to_string(buildIndex) +
                     " in the build list");
    return;
  }
  if (auto* sm = SoundManager::Instance.get()) sm->PlayOneShotSounds(sm->click);
  engine::SceneManager::LoadScene(buildIndex);
}

HAULER_COMPONENT(MissionLauncher) {
  t.Field("autoLoadScene", &MissionLauncher::autoLoadScene)
      .Field("autoLoadDelay", &MissionLauncher::autoLoadDelay)
      .Op("SetFreeMode", &MissionLauncher::SetFreeMode)
      .Op("SetMissionMode", &MissionLauncher::SetMissionMode)
      .Op("SetEnvironment", &MissionLauncher::SetEnvironment)
      .Op("SetLevel", &MissionLauncher::SetLevel)
      .Op("SetVehicle", &MissionLauncher::SetVehicle)
      .Op("LoadScene", &MissionLauncher::LoadScene)
      .Op("AutoLoad", &MissionLauncher::AutoLoad);
}

}  // namespace game
