#pragma once
// Silences the audio sources below the object it sits on, each time it is activated. It never
// gives a volume back: a source muted here stays at 0 until something else sets it.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"

namespace game {

class OffAllSounds : public engine::Component {
 public:
  // The sources found at the last activation (own object and active descendants).
  std::vector<engine::Ref<engine::AudioSource>> AllAudioSource;

  void OnEnable() override;
};

}  // namespace game
