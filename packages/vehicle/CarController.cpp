/*
 * Turns driving input into motor torque, brake torque, steering and friction on the wheel
 * colliders, and adds nitrous, downforce, corner drag and anti-roll as forces on the body. Each
 * physics step reads the input, weighs the load and sets the wheels, then feels the ground and
 * resists roll for what comes next. These steps share the cached front and rear wheel lists and
 * the input last read. Disabling the car clears that input and leaves the wheels braked, while
 * Update handles only the engine sound.
 */
#include "packages/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/DriveAxes.h"
#include "packages/vehicle/Handling.h"
#include "packages/vehicle/TouchControls.h"

namespace vehicle {

using engine::WheelCollider;

namespace {
constexpr float kKmh = 3.6f;
constexpr float kEngineBraking = 0.03f;   // share of the brakes felt when coasting
constexpr float kRollingNearStop = 1.0f;  // m/s under which the brake pedal turns into reverse

template <class T>
void Live(std::vector<WheelCollider*>& out, const std::vector<engine::Ref<T>>& in) {
  // Empty references are dropped here, so the lists built from them hold no null pointers.
  for (auto& r : in)
    if (r) out.push_back(r.get());
}
}  // namespace

engine::Rigidbody* CarController::rigidbody() const {
  return gameObject()->GetComponentInParent<engine::Rigidbody>();
}

float CarController::speed() const {
  // A velocity set from outside wins over the body's. A gliding car has its body switched off, yet
  // still has to report how fast it moves.
  if (movedVelocity_) return engine::Length(*movedVelocity_) * kKmh;
  engine::Rigidbody* rb = rigidbody();
  return rb ? engine::Length(rb->velocity()) * kKmh : 0.0f;
}

float CarController::forwardSpeed() const {
  // Signed: negative while rolling backwards. The pedal logic and the brake lamp depend on that
  // sign.
  if (movedVelocity_) return engine::Dot(*movedVelocity_, transform().forward());
  engine::Rigidbody* rb = rigidbody();
  return rb ? engine::Dot(rb->velocity(), transform().forward()) : 0.0f;
}

// Narrows the steering lock evenly from rest to top speed and holds it there beyond. With locks of
// 35 and 10 degrees and a top speed of 180 km/h, 90 km/h gives 22.5. The floor of 1 on the top
// speed avoids dividing by zero.
float CarController::SteerLockAt(float kmh) const {
  float atSpeed = engine::Clamp01(std::fabs(kmh) / std::max(topSpeed, 1.0f));
  return engine::LerpF(maxSteerAngle, highSpeedSteerAngle, atSpeed);
}

void CarController::Axles(engine::Vec3& front, engine::Vec3& rear) const {
  FindWheels();
  auto centre = [&](const std::vector<WheelCollider*>& wheels) {
    engine::Vec3 sum;
    for (WheelCollider* w : wheels) sum += w->transform().position();
    // An axle without wheels counts as lying at the car's origin, so callers get a usable point
    // and no division by zero.
    return wheels.empty() ? transform().position() : sum / float(wheels.size());
  };
  front = centre(front_);
  rear = centre(rear_);
}

float CarController::MeanCompression() const {
  FindWheels();
  float sum = 0;
  int n = 0;
  for (auto* list : {&front_, &rear_})
    for (WheelCollider* w : *list)
      if (w->isGrounded()) {
        sum += w->compression();
        ++n;
      }
  // Averages only wheels on the ground; -1 means that none is, which a real average of 0 could not
  // tell apart.
  return n ? sum / float(n) : -1.0f;
}

void CarController::SetAudioEnabled(bool on) {
  audioEnabled = on;
  if (!on)
    if (engine::AudioSource* src = engineSound.get()) src->Stop();
  // Cleared so that Update starts the loop afresh once audio is on again.
  soundStarted_ = false;
}

void CarController::Awake() {
  if (!engineSound) engineSound = gameObject()->GetComponentInChildren<engine::AudioSource>(true);
}

void CarController::OnEnable() {
  if (playerControlled && !ActivePlayerVehicle::Get()) ActivePlayerVehicle::Set(this);
  soundStarted_ = false;
}

void CarController::OnDisable() {
  input_ = {};
  boosting_ = false;
  Release();
  if (audioEnabled)
    if (engine::AudioSource* src = engineSound.get()) src->Stop();
  soundStarted_ = false;
}

// Disabled: no drive, full brakes, so the car stays where it was left.
void CarController::Release() {
  FindWheels();
  size_t all = front_.size() + rear_.size();
  if (all == 0) return;
  for (auto* list : {&front_, &rear_})
    for (WheelCollider* w : *list) {
      w->motorTorque = 0;
      // The brake force is shared evenly, and the radius turns it into torque: 8000 N over four
      // wheels of 0.35 m gives 700 N m each.
      w->brakeTorque = brakeForce / float(all) * w->radius;
    }
}

void CarController::FindWheels() const {
  // The wheels found stay until the object tree or the wheel lists change.
  size_t named = frontWheels.size() + rearWheels.size();
  // The cached lists hold raw pointers, so they are reused only while the hierarchy version and
  // the number of named wheels both match.
  if (wheelsFound_ && wheelsFoundAt_ == engine::GameObject::hierarchyVersion() &&
      wheelsNamed_ == named)
    return;
  wheelsFoundAt_ = engine::GameObject::hierarchyVersion();
  wheelsNamed_ = named;
  wheelsFound_ = true;
  front_.clear();
  rear_.clear();
  // Naming wheels in either list turns the search below off for both, so a car with only front
  // wheels named has no rear ones.
  if (!frontWheels.empty() || !rearWheels.empty()) {
    Live(front_, frontWheels);
    Live(rear_, rearWheels);
    return;
  }
  for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true)) {
    // Sorted by position in the car's own space: ahead of its origin is front, level with it or
    // behind is rear.
    float z = transform().InverseTransformPoint(w->transform().position()).z;
    (z > 0 ? front_ : rear_).push_back(w);
  }
}

void CarController::ReadInput() {
  if (!playerControlled) {
    input_ = external_;
    return;
  }
  using engine::Input;
  // The controls turn this frame's device state into the driving axes before the first step.
  TouchControls::ApplyThisFrame();
  input_.throttle = engine::Clamp(Input::GetAxis(vehicle::axis::kThrottle), 0, 1);
  input_.brake = engine::Clamp(Input::GetAxis(vehicle::axis::kBrake), 0, 1);
  input_.steer = engine::Clamp(Input::GetAxis(vehicle::axis::kSteer), -1, 1);
  input_.handbrake = Input::GetButton(engine::button::kHandbrake);
  input_.nitrous = Input::GetButton(engine::button::kNitrous);
}

// Heavier by what it carries, with the centre of mass raised towards the load.
void CarController::WeighLoad(engine::Rigidbody* rb) {
  // A mass below zero means the empty car has not been recorded yet. A car that never had a load
  // keeps its body's own mass.
  if (!rb || (!load && emptyMass_ < 0)) return;
  if (emptyMass_ < 0) {
    // Recorded once, before any load is added; reading it again later would count the load as part
    // of the car.
    emptyMass_ = rb->mass;
    emptyCentre_ = rb->centerOfMass;
  }
  int count = 0;
  // Each enabled solid collider under the load counts as one piece. A load that is gone or
  // inactive counts as none, which brings the empty mass back.
  if (load && load->activeInHierarchy())
    for (auto* c : load->GetComponentsInChildren<engine::Collider>())
      if (c->enabled() && !c->isTrigger) ++count;
  if (count == loadCount_) return;
  loadCount_ = count;
  float carried = loadMass * float(count);
  float total = emptyMass_ + carried;
  rb->mass = total;
  engine::Vec3 centre = emptyCentre_;
  // A weighted average of the heights: 1000 kg at 0.5 m carrying two pieces of 250 kg at 1.5 m
  // gives 1250 / 1500, about 0.83 m. Only the height moves; the centre stays put lengthwise and
  // sideways.
  centre.y = (emptyCentre_.y * emptyMass_ + loadHeight * carried) / std::max(total, 1.0f);
  rb->centerOfMass = centre;
}

void CarController::FixedUpdate() {
  ReadInput();
  // Weighed before the wheels are set, because the even wheel load and the corner drag both use
  // the body's mass.
  WeighLoad(rigidbody());
  ApplyToWheels(engine::Time::fixedDeltaTime);
  FeelGround(engine::Time::fixedDeltaTime);
  AntiRoll(rigidbody());
}

// Slippery ground is felt at once and trusted again only slowly, over about three seconds.
void CarController::FeelGround(float dt) {
  // Starts above the 1.5 tested below, so with no wheel touching, the last felt grip is kept.
  float least = 2;
  for (auto* list : {&front_, &rear_})
    for (WheelCollider* w : *list) {
      engine::WheelHit hit;
      if (w->GetGroundHit(hit)) least = std::min(least, hit.surface ? hit.surface->grip : 1.0f);
    }
  if (least > 1.5f) return;  // in the air: nothing felt
  // From 1.0, a surface of 0.3 is felt in the same step. Back on 1.0, steps of 0.02 s add under
  // 0.007 each, so full grip takes about 2.1 s to return.
  groundGrip_ = least < groundGrip_ ? least : std::min(least, groundGrip_ + dt / 3.0f);
}

// Wheels of one axle are the pairs on opposite sides at about the same distance along the car.
void CarController::AntiRoll(engine::Rigidbody* rb) {
  if (antiRoll <= 0 || !rb || rb->isKinematic) return;
  std::vector<WheelCollider*> all(front_);
  all.insert(all.end(), rear_.begin(), rear_.end());
  const engine::Vec3 up = transform().up();
  for (size_t a = 0; a < all.size(); ++a) {
    engine::Vec3 pa = transform().InverseTransformPoint(all[a]->transform().position());
    if (pa.x >= 0) continue;  // from each left wheel to its right partner
    for (size_t b = 0; b < all.size(); ++b) {
      engine::Vec3 pb = transform().InverseTransformPoint(all[b]->transform().position());
      // Partners may be up to 0.3 m apart lengthwise. The first match ends the search, so a left
      // wheel is paired once at most.
      if (pb.x <= 0 || std::fabs(pb.z - pa.z) > 0.3f) continue;
      WheelCollider* l = all[a];
      WheelCollider* r = all[b];
      // With both wheels in the air there is no ground to push against, so the pair is left alone.
      if (!l->isGrounded() && !r->isGrounded()) break;
      float diff = l->compression() - r->compression();
      // With antiRoll at 10000 and compressions of 0.6 and 0.4, the left side gets 2000 upwards
      // and the right 2000 downwards.
      engine::Vec3 force = up * (antiRoll * diff);
      // The more compressed side is pushed up, the other pulled down: a torque, no lift.
      rb->AddForceAtPosition(force, l->transform().position());
      rb->AddForceAtPosition(force * -1.0f, r->transform().position());
      break;
    }
  }
}

// Each steered wheel turns about the same point on the line of the fixed axle (the inner wheel
// more than the outer), so neither scrubs the other sideways through a tight turn.
float CarController::WheelAngle(const WheelCollider& w, float angle, bool front, float base) const {
  // Rear wheels turn the opposite way to front ones to swing the car to the same side.
  float sign = front ? 1.0f : -1.0f;
  // Also catches angles near zero, where the tangent below would put the turning centre at
  // infinity.
  if (ackermann <= 0 || std::fabs(angle) < 0.01f || base < 0.1f) return sign * angle;
  float x = transform().InverseTransformPoint(w.transform().position()).x;
  float centre = base / std::tan(std::fabs(angle) * engine::kDeg2Rad);  // to the turn's side
  // For a 2.7 m base and 30 degrees to the right, the centre lies 4.68 m out. Wheels 0.75 m either
  // side of the middle are then 3.93 and 5.43 m from it, and get about 34.5 and 26.5 degrees.
  float across = angle > 0 ? centre - x : centre + x;
  // The floor keeps the distance positive when a wheel sits at or past the turning centre, so the
  // angle stays below 90 degrees.
  float exact = std::atan2(base, std::max(across, 0.05f)) * engine::kRad2Deg;
  float own = engine::LerpF(std::fabs(angle), exact, engine::Clamp01(ackermann));
  return sign * (angle > 0 ? own : -own);
}

void CarController::ApplyToWheels(float dt) {
  engine::Rigidbody* rb = rigidbody();
  if (!rb) return;
  FindWheels();
  float v = forwardSpeed();
  float kmh = std::fabs(v) * kKmh;

  // Steering: the wheels turn towards the input, less at speed.
  steer_ =
      steerSpeed > 0 ? engine::MoveTowards(steer_, input_.steer, steerSpeed * dt) : input_.steer;
  // Only the input share is eased; the lock follows speed directly, so a held wheel straightens as
  // the car gets faster.
  currentMaxSteer_ = SteerLockAt(kmh);
  float angle = steer_ * currentMaxSteer_;

  // Pedals: throttle drives on (or brakes a car rolling back); the brake pedal brakes a car
  // rolling forward and reverses from a standstill.
  float drive = 0, brake = 0;
  // Near a standstill with both pedals down, the throttle wins and the brake pedal does nothing;
  // above 1 m/s forward, both act together.
  if (input_.throttle > 0) {
    if (v < -kRollingNearStop)
      brake = input_.throttle;
    else
      drive = input_.throttle;
  }
  if (input_.brake > 0) {
    if (v > kRollingNearStop)
      brake = std::max(brake, input_.brake);
    else if (input_.throttle <= 0)
      drive = -input_.brake;
  }
  if (drive == 0 && brake == 0) brake = kEngineBraking;

  // Nitrous: extra thrust while the button is held and there is some left.
  boosting_ = input_.nitrous && nitrous > 0;
  if (boosting_) {
    rb->AddForce(transform().forward() * nitrousForce);
    nitrous = std::max(0.0f, nitrous - nitrousPerSecond * dt);
  }

  // Engine: its force follows the torque curve and runs out at top speed.
  float limit = drive >= 0 ? topSpeed + (boosting_ ? nitrousTopSpeed : 0) : reverseSpeed;
  // The fade towards top speed applies only when driving the way the car already moves. Against a
  // slow roll the full force is kept. Reverse passes an empty curve, so the forward one does not
  // shape it.
  bool sameWay = (drive > 0 && v >= 0) || (drive < 0 && v <= 0);
  if (sameWay) drive *= TorqueShare(drive > 0 ? torqueCurve : std::vector<float>{}, kmh, limit);

  // Grows with the square of speed: a downforce of 2 presses with 800 N at 20 m/s and 3200 N at
  // 40.
  if (downforce > 0) rb->AddForce(transform().up() * (-downforce * v * v));
  if (cornerDrag > 0) {
    engine::Vec3 vel = rb->velocity();
    float across = engine::Length(vel);
    bool onGround = false;
    for (auto* list : {&front_, &rear_})
      for (WheelCollider* w : *list) onGround = onGround || w->isGrounded();
    // Needs a wheel on the ground, and enough speed that dividing by it below stays harmless.
    if (onGround && across > 0.5f) {
      float yawRate = engine::Dot(rb->angularVelocity(), transform().up());
      float sideways = std::fabs(yawRate * across);  // m/s^2 it takes to turn like this
      // Acts against the motion. At 20 m/s and 0.3 rad/s the turn takes 6 m/s^2, so a cornerDrag
      // of 0.1 slows the car by 0.6 m/s^2.
      rb->AddForce(vel * (-cornerDrag * rb->mass * sideways / across));
    }
  }

  auto driven = [&](bool front) {
    auto mode = DriveWheels(driveWheels);
    return mode == DriveWheels::All ||
           (front ? mode == DriveWheels::Front : mode == DriveWheels::Rear);
  };
  size_t all = front_.size() + rear_.size();
  // What each wheel would carry if the weight were spread evenly, about 3679 N for 1500 kg on
  // four; LoadGrip gets it beside the measured force.
  float evenLoad = rb->mass * 9.81f / float(std::max<size_t>(all, 1));
  size_t drivenCount = (driven(true) ? front_.size() : 0) + (driven(false) ? rear_.size() : 0);
  // Stays 0 when no wheel needs its own angle, and WheelAngle then returns the plain one.
  float base = 0;
  if (ackermann > 0 && std::fabs(angle) >= 0.01f) {
    engine::Vec3 f, r;
    Axles(f, r);
    base = engine::Distance(f, r);
  }
  for (bool front : {true, false})
    for (WheelCollider* w : front ? front_ : rear_) {
      // Split over the driven wheels only, so the total stays the same whether two or four drive:
      // 6000 N is 3000 or 1500 each.
      w->motorTorque =
          driven(front) && drivenCount ? drive * motorForce / float(drivenCount) * w->radius : 0;
      w->brakeTorque = all ? brake * brakeForce / float(all) * w->radius : 0;
      // True for the front wheels normally and for the rear ones when rearSteer is set, never for
      // both.
      bool steers = front != rearSteer;
      w->steerAngle = steers ? WheelAngle(*w, angle, front, base) : 0;
      // A grip of zero or less leaves the friction already set on the colliders untouched.
      if (grip > 0) {
        // Grip from how the tyre slid and how hard it was pressed on the last step.
        float mu = grip;
        engine::WheelHit hit;
        // Sideways and forward slip are combined into one figure, so wheelspin also costs
        // cornering grip. A wheel in the air keeps the plain grip.
        if (w->GetGroundHit(hit))
          mu *= SlipGrip(std::hypot(hit.sidewaysSlip, hit.forwardSlip), slipPeak, slipFull,
                         slideGrip) *
                LoadGrip(hit.force, evenLoad, loadSensitivity);
        w->forwardFriction = mu;
        w->sidewaysFriction = mu;
      }
      // Comes after the normal torques because it overrides them: rear drive is cut, and the
      // stronger of the two brakes holds.
      if (!front && input_.handbrake) {
        w->motorTorque = 0;
        w->brakeTorque = std::max(
            w->brakeTorque, handbrakeForce / float(std::max<size_t>(rear_.size(), 1)) * w->radius);
      }
    }
}

void CarController::Update() {
  if (!audioEnabled) return;
  engine::AudioSource* src = engineSound.get();
  if (!src || !src->isActiveAndEnabled()) return;
  // Waits until there is a clip, then starts it once; enabling the car or switching its audio
  // clears the flag.
  if (!soundStarted_ && src->clip) {
    src->loop = true;
    if (!src->isPlaying()) src->Play();
    soundStarted_ = true;
  }
  float revs = engine::Clamp01(speed() / std::max(topSpeed, 1.0f));
  src->pitch = engine::LerpF(idlePitch, maxPitch, revs);
  // The brake pedal counts half, so with volumes of 0.3 and 1.0, full brake alone gives 0.65.
  src->volume =
      engine::LerpF(idleVolume, maxVolume, std::max(input_.throttle, input_.brake * 0.5f));
}

HAULER_COMPONENT(CarController) {
  t.Field("motorForce", &CarController::motorForce)
      .Field("brakeForce", &CarController::brakeForce)
      .Field("handbrakeForce", &CarController::handbrakeForce)
      .Field("topSpeed", &CarController::topSpeed)
      .Field("reverseSpeed", &CarController::reverseSpeed)
      .Field("torqueCurve", &CarController::torqueCurve)
      .Field("driveWheels", &CarController::driveWheels)
      .Field("maxSteerAngle", &CarController::maxSteerAngle)
      .Field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
      .Field("steerSpeed", &CarController::steerSpeed)
      .Field("rearSteer", &CarController::rearSteer)
      .Field("ackermann", &CarController::ackermann)
      .Field("grip", &CarController::grip)
      .Field("slipPeak", &CarController::slipPeak)
      .Field("slipFull", &CarController::slipFull)
      .Field("slideGrip", &CarController::slideGrip)
      .Field("loadSensitivity", &CarController::loadSensitivity)
      .Field("load", &CarController::load)
      .Field("loadMass", &CarController::loadMass)
      .Field("loadHeight", &CarController::loadHeight)
      .Field("antiRoll", &CarController::antiRoll)
      .Field("cornerDrag", &CarController::cornerDrag)
      .Field("downforce", &CarController::downforce)
      .Field("nitrous", &CarController::nitrous)
      .Field("nitrousForce", &CarController::nitrousForce)
      .Field("nitrousPerSecond", &CarController::nitrousPerSecond)
      .Field("nitrousTopSpeed", &CarController::nitrousTopSpeed)
      .Field("engineSound", &CarController::engineSound)
      .Field("audioEnabled", &CarController::audioEnabled)
      .Field("idlePitch", &CarController::idlePitch)
      .Field("maxPitch", &CarController::maxPitch)
      .Field("idleVolume", &CarController::idleVolume)
      .Field("maxVolume", &CarController::maxVolume)
      .Field("playerControlled", &CarController::playerControlled)
      .Field("frontWheels", &CarController::frontWheels)
      .Field("rearWheels", &CarController::rearWheels)
      .Probe("speed", [](const CarController& c) { return c.speed(); })
      .Probe("boosting", [](const CarController& c) { return c.boosting(); })
      .Probe("groundGrip", [](const CarController& c) { return c.groundGrip(); })
      .Op("SetAudioEnabled", &CarController::SetAudioEnabled)
      .Op("SetNitrous", &CarController::SetNitrous)
      .Op("AddNitrous", &CarController::AddNitrous);
}

}  // namespace vehicle
