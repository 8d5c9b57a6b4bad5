/*
 * Starts analytics in Awake; Start then schedules Switch by name, and that loads the scene at
 * build index 1.
 */
#include "game/frontend/SceneSwitch_ZQ.h"

#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "packages/services/analytics.h"

namespace game {

void SceneSwitch_ZQ::Awake() {
  services::Analytics::Initialize();
}

void SceneSwitch_ZQ::Start() {
  Invoke("Switch", float(time));
}

void SceneSwitch_ZQ::Switch() {
  engine::SceneManager::LoadScene(1);
}

HAULER_COMPONENT(SceneSwitch_ZQ) {
  t.Field("time", &SceneSwitch_ZQ::time).Op("Switch", &SceneSwitch_ZQ::Switch);
}

}  // namespace game
