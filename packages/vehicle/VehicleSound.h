#pragma once
// A vehicle's sounds beside its CarController: the engine loop pitched by revolutions from an
// automatic gearbox (idle, load from the throttle, gear changes), tyre squeal by wheel slip, a
// reverse beeper, and impacts by their strength. The engine loop is the controller's own
// engineSound: the controller starts and silences it, this part shapes it after every Update.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/Gearbox.h"

namespace vehicle {

class VehicleSound : public engine::Component {
 public:
  engine::Ref<CarController> car;  // empty: the one on this object
  // Engine: the clip's pitch 1 sounds like `clipRpm`; revolutions above raise the pitch.
  float clipRpm = 1000;
  float idleRpm = 800;
  float redlineRpm = 4200;
  std::vector<float> gearSpeeds = {22, 40, 62, 88, 120};  // km/h at the red line per gear
  float shiftSeconds = 0.25f;
  float idleVolume = 0.35f;
  float loadVolume = 0.9f;  // at full throttle
  // Tyre squeal: the loudest wheel's sideways slip (m/s, plus wheel spin or lock) drives it.
  engine::Ref<engine::AudioSource> squealSound;
  float squealFrom = 0.45f;  // m/s of slip where it starts (a hard turn at speed)
  float squealFull = 1.5f;   // m/s where it is loudest
  // Tyres on loose ground: a loop per surface kind (same order), as loud as the share of wheels on
  // it and the speed (full at `rollFull` km/h); squeal is heard only from wheels on hard ground.
  std::vector<std::string> surfaces;
  std::vector<engine::Ref<engine::AudioSource>> rollSounds;
  float rollFull = 45;
  // Reverse beeper: a loop while the vehicle rolls backwards.
  engine::Ref<engine::AudioSource> beeperSound;
  float beeperFrom = 0.3f;  // m/s backwards
  // Impacts: a one-shot on `impactSound`, louder the harder the hit.
  engine::Ref<engine::AudioSource> impactSound;
  std::shared_ptr<engine::AudioClip> impactClip;
  float impactFrom = 1.5f;  // m/s of closing speed that is heard at all
  float impactFull = 12;    // m/s that is heard at full volume

  const GearboxState& gearbox() const { return gearbox_; }
  float slip() const { return slip_; }  // the loudest wheel's slip last frame, m/s
  // The engine loop's pitch at `rpm`.
  float PitchAt(float rpm) const { return rpm / (clipRpm > 1 ? clipRpm : 1); }
  // The volume an impact of `closingSpeed` m/s is played at; 0 for one too soft to hear.
  float ImpactVolume(float closingSpeed) const;

  void Awake() override;
  void LateUpdate() override;
  void OnCollisionEnter(const engine::Collision& c) override;

 private:
  void Loop(engine::AudioSource* s, float volume);
  GearboxSpec Spec() const;
  GearboxState gearbox_;
  float slip_ = 0;
  std::vector<engine::Ref<engine::WheelCollider>> wheels_;
};

}  // namespace vehicle
