/*
 * Each enabling shows the entry of looks at the current level mode's index and hides the others;
 * an index outside the list falls back to the first entry, and an empty list changes nothing.
 */
#include "game/world/EnvironmentLook.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "game/core/PrefsManager.h"

namespace game {

void EnvironmentLook::OnEnable() {
  if (looks.empty()) return;
  int m = PrefsManager::GetLevelMode();
  if (m < 0 || size_t(m) >= looks.size()) {
    engine::LogWarning("EnvironmentLook on '" + name() + "': no look for environment " +
                       std::to_string(m) + "; showing the first");
    m = 0;
  }
  for (size_t i = 0; i < looks.size(); ++i)
    if (looks[i]) looks[i]->SetActive(int(i) == m);
}

HAULER_COMPONENT(EnvironmentLook) {
  t.Field("looks", &EnvironmentLook::looks);
}

}  // namespace game
