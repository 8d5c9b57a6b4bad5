/*
 * Turns a vehicle's motion into sound. Once a frame, after the Updates, it steps a simulated
 * gearbox from road speed and pedal, and the resulting revolutions set the pitch of the
 * controller's engine loop. The same pass polls the wheels' ground contacts and splits them
 * between tyre squeal on hard ground and a rolling loop per loose surface. Impacts come
 * separately, from collision events. Wheels are gathered once in Awake, so LateUpdate depends on
 * that having run.
 */
#include "packages/vehicle/VehicleSound.h"

#include <algorithm>
#include <cmath>

#include "engine/math.h"
#include "engine/physics/collision.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace vehicle {

GearboxSpec VehicleSound::Spec() const {
  GearboxSpec s;
  s.idleRpm = idleRpm;
  // Keeps the red line at least 100 above idle: idle 800 with a red line of 700 gives 900.
  s.redlineRpm = std::max(redlineRpm, idleRpm + 100);
  s.shiftSeconds = shiftSeconds;
  // An empty list leaves the speeds that GearboxSpec starts with.
  if (!gearSpeeds.empty()) s.gearSpeeds = gearSpeeds;
  return s;
}

float VehicleSound::ImpactVolume(float closingSpeed) const {
  // Written as a negated test so that a NaN speed also returns 0. With the default limits, 6.75
  // m/s gives 5.25 / 10.5, half volume.
  if (!(closingSpeed > impactFrom)) return 0;
  return engine::Clamp01((closingSpeed - impactFrom) / std::max(impactFull - impactFrom, 0.1f));
}

void VehicleSound::Awake() {
  if (!car) car = gameObject()->GetComponent<CarController>();
  gearbox_.rpm = idleRpm;
  for (engine::WheelCollider* w :
       gameObject()->GetComponentsInChildren<engine::WheelCollider>(true))
    wheels_.emplace_back(w);
}

// Called every frame with the volume wanted now. Near zero the source is stopped rather than left
// running unheard, and Play is called only when it isn't already running, or the clip would start
// over each frame.
void VehicleSound::Loop(engine::AudioSource* s, float volume) {
  if (!s || !s->clip) return;
  if (volume <= 0.001f) {
    if (s->isPlaying()) s->Stop();
    return;
  }
  s->loop = true;
  s->volume = volume;
  if (!s->isPlaying() && s->isActiveAndEnabled()) s->Play();
}

void VehicleSound::LateUpdate() {
  CarController* c = car.get();
  if (!c) return;
  const float dt = engine::Time::deltaTime;
  const DriveInput& in = c->input();
  const float kmh = c->forwardSpeed() * 3.6f;
  // Reversing, the brake pedal is the one that loads the engine.
  const float load = kmh < -1 ? in.brake : in.throttle;
  // Stepped before the audible check, so the revolutions keep following the car while it is muted.
  StepGearbox(Spec(), gearbox_, kmh, load, dt);

  const bool audible = c->audioEnabled && c->isActiveAndEnabled();
  if (engine::AudioSource* e = c->engineSound.get(); e && audible && e->isPlaying()) {
    e->pitch = PitchAt(gearbox_.rpm);
    float v = engine::LerpF(idleVolume, loadVolume, load);
    // A gear change dips the engine: at half load the default volumes give 0.625, and 0.4375 while
    // shifting.
    e->volume = gearbox_.shiftLeft > 0 ? v * 0.7f : v;
  }

  float slip = 0, hardSlip = 0;
  int grounded = 0;
  // Wheels counted per surface kind, by the same index as surfaces and rollSounds.
  std::vector<int> on(surfaces.size(), 0);
  for (auto& w : wheels_) {
    engine::WheelHit hit;
    // Wheels in the air add neither slip nor to the grounded count that the shares are divided by.
    if (!w || !w->isActiveAndEnabled() || !w->GetGroundHit(hit)) continue;
    ++grounded;
    float s = std::hypot(hit.sidewaysSlip, hit.forwardSlip);
    slip = std::max(slip, s);
    const std::string* kind = hit.surface ? &hit.surface->kind : nullptr;
    size_t k = 0;
    while (kind && k < surfaces.size() && surfaces[k] != *kind) ++k;
    // Ground with no surface, or of a kind not listed, counts as hard.
    if (kind && k < surfaces.size())
      ++on[k];
    else
      hardSlip = std::max(hardSlip, s);  // hard ground squeals; loose ground crunches instead
  }
  slip_ = slip;
  float squeal =
      audible ? engine::Clamp01((hardSlip - squealFrom) / std::max(squealFull - squealFrom, 0.1f))
              : 0;
  Loop(squealSound.get(), squeal);
  const float pace = engine::Clamp01(std::fabs(kmh) / std::max(rollFull, 1.0f));
  for (size_t k = 0; k < rollSounds.size() && k < on.size(); ++k) {
    float share = grounded ? float(on[k]) / float(grounded) : 0;
    // Two of four grounded wheels on one kind at 22.5 km/h without slip give 0.5 * 0.5 = 0.25.
    // Slip adds to the pace, so spinning wheels are louder.
    float v = audible ? share * std::min(1.0f, pace + 0.3f * slip) : 0;
    Loop(rollSounds[k].get(), pace > 0.04f ? v : 0);
  }
  Loop(beeperSound.get(), audible && c->forwardSpeed() < -beeperFrom ? 1.0f : 0.0f);
}

void VehicleSound::OnCollisionEnter(const engine::Collision& hit) {
  CarController* c = car.get();
  engine::AudioSource* s = impactSound.get();
  // Without a car impacts are still heard; with one, its audioEnabled decides.
  if (!s || !impactClip || (c && !c->audioEnabled)) return;
  const engine::Vec3 v = hit.relativeVelocity;
  float volume = ImpactVolume(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
  if (volume > 0) s->PlayOneShot(impactClip, volume);
}

HAULER_COMPONENT(VehicleSound) {
  t.Field("car", &VehicleSound::car)
      .Field("clipRpm", &VehicleSound::clipRpm)
      .Field("idleRpm", &VehicleSound::idleRpm)
      .Field("redlineRpm", &VehicleSound::redlineRpm)
      .Field("gearSpeeds", &VehicleSound::gearSpeeds)
      .Field("shiftSeconds", &VehicleSound::shiftSeconds)
      .Field("idleVolume", &VehicleSound::idleVolume)
      .Field("loadVolume", &VehicleSound::loadVolume)
      .Field("squealSound", &VehicleSound::squealSound)
      .Field("squealFrom", &VehicleSound::squealFrom)
      .Field("squealFull", &VehicleSound::squealFull)
      .Field("surfaces", &VehicleSound::surfaces)
      .Field("rollSounds", &VehicleSound::rollSounds)
      .Field("rollFull", &VehicleSound::rollFull)
      .Field("beeperSound", &VehicleSound::beeperSound)
      .Field("beeperFrom", &VehicleSound::beeperFrom)
      .Field("impactSound", &VehicleSound::impactSound)
      .Field("impactClip", &VehicleSound::impactClip)
      .Field("impactFrom", &VehicleSound::impactFrom)
      .Field("impactFull", &VehicleSound::impactFull)
      .Probe("rpm", [](const VehicleSound& s) { return s.gearbox().rpm; })
      .Probe("gear", [](const VehicleSound& s) { return s.gearbox().gear + 1; })
      .Probe("slip", [](const VehicleSound& s) { return s.slip(); });
}

}  // namespace vehicle
