#include "packages/vehicle/TouchControls.h"

#include <cmath>

#include "engine/input.h"
#include "engine/registry.h"
#include "engine/store/store.h"
#include "engine/time.h"

namespace vehicle {

namespace {
ControlType& Type() {
  static ControlType type = ControlType::Buttons;
  return type;
}
float Digital(float v) {
  return v > 0.5f ? 1.0f : (v < -0.5f ? -1.0f : 0.0f);
}
}  // namespace

ControlType TouchControls::type() {
  return Type();
}

void TouchControls::SetType(ControlType t) {
  Type() = t;
}

bool TouchControls::ApplyStored(int value) {
  if (value < 0 || value > 3) return false;
  Type() = ControlType(value);
  return true;
}

void TouchControls::Start() {
  ApplyStored(engine::Store::Get().GetInt("Controls", 0));
}

void TouchControls::Update() {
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
      steer = Digital(x);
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
    Input::SetAxis(engine::axis::kSteer, steer);
    Input::SetAxis(engine::axis::kThrottle, throttle);
    Input::SetAxis(engine::axis::kBrake, brake);
    writing_ = true;
  } else if (writing_) {
    // Let go: the driving axes return to rest once, then are left to others.
    Input::SetAxis(engine::axis::kSteer, 0);
    Input::SetAxis(engine::axis::kThrottle, 0);
    Input::SetAxis(engine::axis::kBrake, 0);
    stick_ = {};
    writing_ = false;
  }
}

HAULER_COMPONENT(TouchControls) {
  t.Field("wheelPixels", &TouchControls::wheelPixels)
      .Field("wheelTurnRate", &TouchControls::wheelTurnRate)
      .Field("wheelReturnRate", &TouchControls::wheelReturnRate)
      .Field("tiltFollow", &TouchControls::tiltFollow)
      .Field("joystickPixels", &TouchControls::joystickPixels)
      .Probe("type", [](const TouchControls&) { return int(TouchControls::type()); });
}

}  // namespace vehicle
