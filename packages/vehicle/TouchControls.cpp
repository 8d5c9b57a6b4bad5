#include "packages/vehicle/TouchControls.h"

#include <cmath>

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "packages/vehicle/DriveAxes.h"

namespace vehicle {

namespace {
// The canvas that writes the driving axes: the one enabled last.
engine::Ref<TouchControls>& Current() {
  static engine::Ref<TouchControls> current;
  return current;
}
ControlType& Type() {
  static ControlType type = ControlType::Buttons;
  return type;
}
// A held key eases the steer in at `rise` a second, and it comes back (or across) at `back`: a
// key is all or nothing, and full lock at once tips a loaded truck. A stick moved slower than that
// is followed as it is.
float Ramp(float now, float target, float rise, float back, float dt) {
  bool outwards = target * now >= 0 && std::fabs(target) > std::fabs(now);
  float rate = outwards ? rise : back;
  return rate > 0 ? engine::MoveTowards(now, target, rate * dt) : target;
}
}  // namespace

ControlType TouchControls::type() {
  return Type();
}

void TouchControls::SetType(ControlType t) {
  Type() = t;
}

bool TouchControls::ApplyStored(int value) {
  // Checked before the cast, so 4 is refused; a new control type needs this bound raised.
  if (value < 0 || value > 3) return false;
  Type() = ControlType(value);
  return true;
}

void TouchControls::Start() {
  ApplyStored(engine::Store::Get().GetInt("Controls", 0));
}

void TouchControls::OnEnable() {
  Current() = this;
}

void TouchControls::OnDisable() {
  // Hidden under a dialog with a key held: the car must not keep driving on what was last set.
  LetGo();
  // If another canvas was enabled in the meantime, it keeps the place.
  if (Current().get() == this) Current() = nullptr;
}

void TouchControls::ApplyThisFrame() {
  if (TouchControls* c = Current().get()) c->Apply();
}

void TouchControls::Update() {
  Apply();
}

void TouchControls::LetGo() {
  if (!writing_) return;
  using engine::Input;
  Input::SetAxis(axis::kSteer, 0);
  Input::SetAxis(axis::kThrottle, 0);
  Input::SetAxis(axis::kBrake, 0);
  stick_ = {};
  keySteer_ = 0;
  writing_ = false;
}

void TouchControls::Apply() {
  if (appliedFrame_ == engine::Time::frameCount) return;
  appliedFrame_ = engine::Time::frameCount;
  using engine::Input;
  float dt = engine::Time::unscaledDeltaTime;  // the controls work while the game is paused
  float x = Input::GetAxis(kDeviceX);
  float y = Input::GetAxis(kDeviceY);
  engine::Vec2 pointer = Input::mousePosition();
  bool held = Input::GetMouseButton(0);
  if (Input::GetMouseButtonDown(0)) {
    pressAt_ = pointer;
    wheelAtPress_ = wheel_;
  }
  bool active = x != 0 || y != 0;
  float steer = 0, throttle = y > 0.5f ? 1.0f : 0.0f, brake = y < -0.5f ? 1.0f : 0.0f;
  switch (Type()) {
    case ControlType::Buttons:
      keySteer_ = Ramp(keySteer_, x, keySteerRise, keySteerReturn, dt);
      if (x == 0 && std::fabs(keySteer_) < 1e-3f) keySteer_ = 0;
      steer = keySteer_;
      active = active || keySteer_ != 0;  // let go: steers on until centred
      break;
    case ControlType::SteeringWheel:
      if (held)
        wheel_ = engine::Clamp(wheelAtPress_ + (pointer.x - pressAt_.x) / wheelPixels, -1, 1);
      else if (x != 0)
        wheel_ = engine::Clamp(wheel_ + x * wheelTurnRate * dt, -1, 1);
      else
        wheel_ = engine::MoveTowards(wheel_, 0, wheelReturnRate * dt);
      steer = wheel_;
      active = active || held || wheel_ != 0;  // a wheel let go keeps steering until centred
      break;
    case ControlType::Tilt:
      wheel_ += (x - wheel_) * (1.0f - std::exp(-tiltFollow * dt));
      if (x == 0 && std::fabs(wheel_) < 1e-3f) wheel_ = 0;
      steer = wheel_;
      active = active || wheel_ != 0;
      break;
    case ControlType::Joystick: {
      engine::Vec2 s = {x, y};
      if (held) {
        s = (pointer - pressAt_) * (1.0f / joystickPixels);
        float len = std::sqrt(s.x * s.x + s.y * s.y);
        if (len > 1) s = s * (1.0f / len);
      }
      stick_ = s;
      steer = s.x;
      throttle = s.y > 0 ? s.y : 0;
      brake = s.y < 0 ? -s.y : 0;
      active = active || held;
      break;
    }
  }
  if (active) {
    Input::SetAxis(axis::kSteer, steer);
    Input::SetAxis(axis::kThrottle, throttle);
    Input::SetAxis(axis::kBrake, brake);
    writing_ = true;
  } else {
    // Let go: the driving axes return to rest once, then are left to others.
    LetGo();
  }
}

HAULER_COMPONENT(TouchControls) {
  t.Field("wheelPixels", &TouchControls::wheelPixels)
      .Field("wheelTurnRate", &TouchControls::wheelTurnRate)
      .Field("wheelReturnRate", &TouchControls::wheelReturnRate)
      .Field("tiltFollow", &TouchControls::tiltFollow)
      .Field("joystickPixels", &TouchControls::joystickPixels)
      .Field("keySteerRise", &TouchControls::keySteerRise)
      .Field("keySteerReturn", &TouchControls::keySteerReturn)
      .Probe("type", [](const TouchControls&) { return int(TouchControls::type()); });
}

}  // namespace vehicle
