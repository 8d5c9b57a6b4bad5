#pragma once
// The forklift's hydraulics: a loop on `source` while `moving`'s local position changes (the
// forks going up or down), silent once it holds still.
#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/game_object.h"

namespace vehicle {

class HydraulicSound : public engine::Component {
 public:
  engine::GameObjectRef moving;
  engine::Ref<engine::AudioSource> source;
  float minSpeed = 0.005f;  // local units per second that count as moving
  float volume = 0.6f;

  bool running() const { return running_; }

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  engine::Vec3 last_;
  bool running_ = false;
};

}  // namespace vehicle
