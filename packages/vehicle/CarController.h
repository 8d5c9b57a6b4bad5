#pragma once
// A car on a rigid body and wheel colliders. While enabled it drives from the input layer
// (throttle, brake, steer, handbrake, nitrous); disabled it ignores input and holds the brakes.
// Engine power, steering, nitrous and sound are small parts below, so a truck, a car and a
// forklift differ only in their numbers.
#include <optional>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/component.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace vehicle {

enum class DriveWheels { Rear = 0, Front = 1, All = 2 };

// What the driver asks for this step, whoever the driver is.
struct DriveInput {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1; held at a standstill it reverses
  float steer = 0;     // -1 left .. 1 right
  bool handbrake = false;
  bool nitrous = false;
};

class CarController : public engine::Component {
 public:
  // Engine and brakes (forces at the tyres, newtons, for the whole car).
  float motorForce = 6000;
  float brakeForce = 14000;
  float handbrakeForce = 9000;  // on the rear wheels
  float topSpeed = 120;         // km/h
  float reverseSpeed = 20;      // km/h
  // Share of motorForce from a standstill (first) to top speed (last), sampled evenly; empty
  // gives full force up to the last tenth before top speed.
  std::vector<float> torqueCurve;
  int driveWheels = int(DriveWheels::Rear);
  // Steering.
  float maxSteerAngle = 32;        // degrees at a standstill
  float highSpeedSteerAngle = 10;  // degrees at top speed
  float steerSpeed = 4;            // full lock per second the wheels turn; 0 turns at once
  bool rearSteer = false;          // forklifts steer with the back wheels
  float ackermann = 1;             // 1: the inner wheel turns more, as on a real car; 0: alike
  // Grip: tyre friction coefficient given to every wheel; 0 leaves the wheels' own values.
  float grip = 1.3f;
  // A sliding tyre grips less: all of `grip` up to slipPeak m/s of slip, falling to slideGrip
  // of it at slipFull. A tyre pressed harder grips a little less for each newton
  // (loadSensitivity), so weight thrown onto the outside wheels loses grip overall.
  float slipPeak = 0.8f;
  float slipFull = 3.0f;
  float slideGrip = 0.75f;
  float loadSensitivity = 0.15f;
  // Tyres turning a car scrub off speed: this share of the sideways force it takes to turn
  // acts as drag against the way it goes.
  float cornerDrag = 0.0f;
  float downforce = 2;  // newtons per (m/s) squared, presses the car down at speed
  // What the car carries: each collider active below `load` weighs loadMass kg at loadHeight
  // metres up the car, so a loaded car is heavier, slower and rolls more.
  engine::Ref<engine::GameObject> load;
  float loadMass = 0;
  float loadHeight = 2;
  // Anti-roll bars: newtons per metre that the two wheels of an axle differ in compression,
  // pushing the lifting side down and the loaded side up, so the body leans less and keeps its
  // wheels on the road through quick changes of direction.
  float antiRoll = 0;
  // Nitrous: an amount (100 fills the gauge, nothing caps it) spent for extra thrust.
  float nitrous = 0;
  float nitrousForce = 5000;
  float nitrousPerSecond = 12;
  float nitrousTopSpeed = 30;  // km/h over topSpeed while boosting
  // Sound: the engine loop's pitch follows the speed, its volume the throttle.
  engine::Ref<engine::AudioSource> engineSound;  // empty: the first audio source on the car
  bool audioEnabled = true;
  float idlePitch = 0.7f;
  float maxPitch = 1.8f;
  float idleVolume = 0.4f;
  float maxVolume = 1.0f;
  // A player's car reads the input layer; any other is driven through SetInput.
  bool playerControlled = true;
  // Empty: every wheel collider below the car, split front and rear by position.
  std::vector<engine::Ref<engine::WheelCollider>> frontWheels;
  std::vector<engine::Ref<engine::WheelCollider>> rearWheels;

  // Speed over ground, km/h.
  float speed() const;
  // Along the car's forward axis, m/s (negative when reversing).
  float forwardSpeed() const;
  bool boosting() const { return boosting_; }
  const DriveInput& input() const { return input_; }
  engine::Rigidbody* rigidbody() const;
  float steerAngle() const { return steer_ * currentMaxSteer_; }
  // Full steering lock at a speed, degrees: it narrows as the car goes faster.
  float SteerLockAt(float kmh) const;
  // Centres of the front and rear wheels in world space (the car's origin when it has none).
  void Axles(engine::Vec3& front, engine::Vec3& rear) const;
  // The mean suspension compression of its wheels on the ground, m; -1 when none touches.
  float MeanCompression() const;
  // The least grip of the ground its wheels rolled on over the last few seconds (a share of dry
  // asphalt's; 1 on ground that names no surface): what a driver feels and drives to.
  float groundGrip() const { return groundGrip_; }

  void SetNitrous(float amount) { nitrous = amount; }
  void AddNitrous(float amount) { nitrous += amount; }
  // The game silences a car when a level ends; the engine loop stops and stays untouched.
  void SetAudioEnabled(bool on);
  // For cars not driven by the player (playerControlled false).
  void SetInput(const DriveInput& in) { external_ = in; }
  // A car moved without its body (a gliding computer driver) reports the velocity it is moved
  // at; nullopt goes back to the body's.
  void SetMovedVelocity(std::optional<engine::Vec3> v) { movedVelocity_ = v; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void FindWheels() const;
  void WeighLoad(engine::Rigidbody* rb);
  void ReadInput();
  void ApplyToWheels(float dt);
  void FeelGround(float dt);
  void AntiRoll(engine::Rigidbody* rb);
  // `base`: the distance between the axles.
  float WheelAngle(const engine::WheelCollider& w, float angle, bool front, float base) const;
  void Release();

  DriveInput input_;
  DriveInput external_;
  std::optional<engine::Vec3> movedVelocity_;
  // Found again only when the object tree or the wheel lists change.
  mutable std::vector<engine::WheelCollider*> front_, rear_;
  mutable uint64_t wheelsFoundAt_ = 0;  // hierarchy version front_ and rear_ were found at
  mutable size_t wheelsNamed_ = 0;
  mutable bool wheelsFound_ = false;
  float steer_ = 0;  // -1..1 as the wheels are turned now
  float currentMaxSteer_ = 0;
  bool boosting_ = false;
  bool soundStarted_ = false;
  // The body's own mass and centre of mass, before any load; the load carried now.
  float emptyMass_ = -1;
  engine::Vec3 emptyCentre_;
  int loadCount_ = 0;
  float groundGrip_ = 1;
};

}  // namespace vehicle
