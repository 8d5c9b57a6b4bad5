#include "game/core/OffAllSounds.h"

#include "engine/registry.h"

namespace game {

void OffAllSounds::OnEnable() {
  AllAudioSource.clear();
  // Sources on inactive children are left alone.
  for (engine::AudioSource* s : gameObject()->GetComponentsInChildren<engine::AudioSource>(false))
    AllAudioSource.emplace_back(s);
  for (auto& s : AllAudioSource)
    if (s) s->volume = 0;
}

HAULER_COMPONENT(OffAllSounds) {}

}  // namespace game
