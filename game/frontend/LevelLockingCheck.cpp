/*
 * Reads the unlock value that belongs to the stored level mode and opens the button if it reaches
 * ID.
 */
#include "game/frontend/LevelLockingCheck.h"

#include "engine/registry.h"
#include "engine/ui/widgets.h"
#include "game/core/PrefsManager.h"

namespace game {

void LevelLockingCheck::OnEnable() {
  switch (PrefsManager::GetLevelMode()) {
    case 0:
      LockingValue = PrefsManager::GetLevelLocking();
      break;
    case 1:
      LockingValue = PrefsManager::GetSnowLevelLocking();
      break;
    case 2:
      LockingValue = PrefsManager::GetDesertLevelLocking();
      break;
    // An unknown mode keeps the LockingValue already in the field.
    default:
      break;
  }
  // ID 5 opens at 5 or more; at 4 the button stays as it was.
  if (LockingValue < ID) return;
  if (transform().childCount() > 1) transform().GetChild(1)->gameObject()->SetActive(false);
  if (auto* b = GetComponent<engine::Button>()) {
    b->interactable = true;
    b->SetEnabled(true);
  }
}

HAULER_COMPONENT(LevelLockingCheck) {
  t.Field("ID", &LevelLockingCheck::ID).Field("LockingValue", &LevelLockingCheck::LockingValue);
}

}  // namespace game
