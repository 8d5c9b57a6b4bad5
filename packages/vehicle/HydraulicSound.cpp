/*
 * Compares an object's local position between frames and starts or stops a looped sound when the
 * moving state flips.
 */
#include "packages/vehicle/HydraulicSound.h"

#include <cmath>

#include "engine/registry.h"
#include "engine/time.h"

namespace vehicle {

void HydraulicSound::Start() {
  if (moving) last_ = moving->transform.localPosition();
}

void HydraulicSound::LateUpdate() {
  if (!moving) return;
  engine::Vec3 now = moving->transform.localPosition();
  engine::Vec3 d = now - last_;
  last_ = now;
  const float dt = engine::Time::deltaTime;
  // Dividing by dt gives a speed: 0.001 units in 0.02 s is 0.05, over the default 0.005. A zero dt
  // counts as still.
  bool move = dt > 0 && std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) / dt > minSpeed;
  engine::AudioSource* s = source.get();
  if (!s || !s->clip || move == running_) return;
  running_ = move;
  if (move) {
    s->loop = true;
    s->volume = volume;
    s->Play();
  } else {
    s->Stop();
  }
}

// Clearing running_ lets movement after re-enabling count as a change and play the loop again.
void HydraulicSound::OnDisable() {
  if (running_ && source) source->Stop();
  running_ = false;
}

HAULER_COMPONENT(HydraulicSound) {
  t.Field("moving", &HydraulicSound::moving)
      .Field("source", &HydraulicSound::source)
      .Field("minSpeed", &HydraulicSound::minSpeed)
      .Field("volume", &HydraulicSound::volume);
}

}  // namespace vehicle
