/*
 * Switches on each non-empty entry of the list at start in free mode; any other mode leaves them
 * untouched.
 */
#include "game/world/FreeModeObjects.h"

#include "engine/registry.h"
#include "game/core/PrefsManager.h"

namespace game {

void FreeModeObjects::Start() {
  if (PrefsManager::GetGameMode() != "free") return;
  for (auto& g : objects)
    if (g) g->SetActive(true);
}

HAULER_COMPONENT(FreeModeObjects) {
  t.Field("objects", &FreeModeObjects::objects);
}

}  // namespace game
