/*
 * Copies the wheel properties of one environment's list into the shared surfaces, paired by index.
 * The shared objects are changed in place rather than swapped, so whatever holds them sees the new
 * values.
 */
#include "game/world/SurfaceDressing.h"

#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "game/core/PrefsManager.h"

namespace game {

void SurfaceDressing::OnEnable() {
  const std::vector<std::shared_ptr<engine::Surface>>* looks = nullptr;
  // A negative `environment` defers to the stored mode; 1 picks snow whatever is stored.
  switch (environment >= 0 ? environment : PrefsManager::GetLevelMode()) {
    case 0:
      looks = &normal;
      break;
    case 1:
      looks = &snow;
      break;
    case 2:
      looks = &desert;
      break;
    default:
      return;
  }
  if (looks->size() < surfaces.size())
    engine::LogWarning("SurfaceDressing on '" + name() + "': " + std::to_string(looks->size()) +
                       " surfaces for this environment, " + std::to_string(surfaces.size()) +
                       " to dress; the rest stay as they are");
  // The shorter list ends the loop, and an empty entry on either side skips that pair, leaving its
  // surface as it was.
  for (size_t i = 0; i < surfaces.size() && i < looks->size(); ++i) {
    engine::Surface* to = surfaces[i].get();
    const engine::Surface* from = (*looks)[i].get();
    if (!to || !from) continue;
    to->grip = from->grip;
    to->rollingResistance = from->rollingResistance;
    to->kind = from->kind;
  }
}

HAULER_COMPONENT(SurfaceDressing) {
  t.Field("environment", &SurfaceDressing::environment)
      .Field("surfaces", &SurfaceDressing::surfaces)
      .Field("normal", &SurfaceDressing::normal)
      .Field("snow", &SurfaceDressing::snow)
      .Field("desert", &SurfaceDressing::desert);
}

}  // namespace game
