#pragma once
// What a vehicle's wheels and engine throw into the world, beside its CarController: loose ground
// thrown up behind rolling wheels (the system for the kind of surface under each wheel: dust on
// sand and dirt, spray on snow), tyre marks where a tyre slides or the brakes lock at speed, the
// nitrous flame while boosting, and a puff where it hits something, bigger the harder the hit.
// Wheels on a moving body (a car on the trailer's deck) throw and mark nothing.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render_data/ground_marks.h"
#include "engine/render_data/particle_system.h"
#include "packages/vehicle/CarController.h"

namespace vehicle {

class WheelEffects : public engine::Component {
 public:
  engine::Ref<CarController> car;  // empty: the one on this object
  // Ground kinds and the system each throws up, in the same order.
  std::vector<std::string> surfaces;
  std::vector<engine::Ref<engine::ParticleSystem>> surfaceEffects;
  float throwFrom = 1.5f;  // m/s over ground where a wheel starts throwing
  float throwFull = 14;    // m/s where it throws `perWheel` particles a second
  float perWheel = 12;
  // Tyre marks: a wheel sliding `markSlip` m/s, or braked at `markBrake` above `markSpeed` m/s.
  engine::Ref<engine::GroundMarks> marks;
  float markSlip = 1.6f;
  float markBrake = 0.8f;
  float markSpeed = 3.5f;
  engine::Ref<engine::ParticleSystem> nitrousFlame;
  // Impacts: `impactMost` particles for a hit of `impactFull` m/s, none below `impactFrom`.
  engine::Ref<engine::ParticleSystem> impactPuff;
  float impactFrom = 2;
  float impactFull = 12;
  int impactMost = 14;

  // Particles a hit of `closingSpeed` m/s puffs out.
  int ImpactParticles(float closingSpeed) const;
  // The system thrown up on ground `kind`, or nullptr.
  engine::ParticleSystem* SurfaceEffect(const std::string& kind) const;

  void Awake() override;
  void LateUpdate() override;
  void OnCollisionEnter(const engine::Collision& c) override;

 private:
  struct Wheel {
    engine::Ref<engine::WheelCollider> collider;
    float owed = 0;
  };
  std::vector<Wheel> wheels_;
};

}  // namespace vehicle
