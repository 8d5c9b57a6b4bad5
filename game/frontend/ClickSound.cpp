/*
 * Plays the shared click clip, or nothing when no sound manager is registered.
 */
#include "game/frontend/ClickSound.h"

#include "game/core/SoundManager.h"

namespace game {
void PlayClick() {
  if (auto* sm = SoundManager::Instance.get()) sm->PlayOneShotSounds(sm->click);
}
}  // namespace game
