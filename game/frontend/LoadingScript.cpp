/*
 * Schedules the hiding from Start rather than OnEnable, so showing the object again starts no new
 * countdown.
 */
#include "game/frontend/LoadingScript.h"

#include "engine/registry.h"

namespace game {

void LoadingScript::Start() {
  Invoke("False", time);
}

void LoadingScript::False() {
  gameObject()->SetActive(false);
}

HAULER_COMPONENT(LoadingScript) {
  t.Field("time", &LoadingScript::time).Op("False", &LoadingScript::False);
}

}  // namespace game
