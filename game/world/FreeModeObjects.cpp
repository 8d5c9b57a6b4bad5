/*
 * In free mode, Start activates the common objects and the one at the stored environment index; in
 * other modes it changes nothing, and it never switches an object off.
 */
#include "game/world/FreeModeObjects.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "game/core/PrefsManager.h"

namespace game {

void FreeModeObjects::Start() {
  if (PrefsManager::GetGameMode() != "free") return;
  for (auto& g : objects)
    if (g) g->SetActive(true);
  const int m = PrefsManager::GetLevelMode();
  // A negative index, one past the end or an empty entry leads to the warning, but an entirely
  // empty list counts as unused and stays silent.
  if (m >= 0 && size_t(m) < byEnvironment.size() && byEnvironment[size_t(m)])
    byEnvironment[size_t(m)]->SetActive(true);
  else if (!byEnvironment.empty())
    engine::LogWarning("FreeModeObjects on '" + name() + "': nothing for environment " +
                       std::to_string(m));
}

HAULER_COMPONENT(FreeModeObjects) {
  t.Field("objects", &FreeModeObjects::objects)
      .Field("byEnvironment", &FreeModeObjects::byEnvironment);
}

}  // namespace game
