#pragma once
// The touch-control canvas stand-in. On the desktop the player's keyboard, gamepad and mouse
// take the place of the phone's screen and tilt; the control type decides how they turn into the
// driving axes. When it starts it takes the type from the stored "Controls" value: 0 buttons,
// 1 steering wheel, 2 tilt, 3 joystick; any other value leaves the type as it was. The type is
// the package's, shared by every canvas.
//
// The desktop player writes only raw device state: the axes "device.x" (left -1 .. right 1:
// arrow keys, A/D or the left stick) and "device.y" (down -1 .. up 1), and the mouse as the
// pointer. The canvas alone writes the driving axes, once a frame before the first fixed step
// (the car asks for it), and only while a device is in use, so a script or test that sets them
// directly is never overridden.
#include "engine/component.h"
#include "engine/math.h"

namespace vehicle {

enum class ControlType { Buttons = 0, SteeringWheel = 1, Tilt = 2, Joystick = 3 };

inline constexpr const char* kDeviceX = "device.x";
inline constexpr const char* kDeviceY = "device.y";

class TouchControls : public engine::Component {
 public:
  static ControlType type();
  static void SetType(ControlType t);
  // Applies a stored "Controls" value; false (and no change) when it names no type.
  static bool ApplyStored(int value);
  // Turns the device state into the driving axes through the active canvas; the first call of a
  // frame does it, later ones in the same frame do nothing. Cars call it before they read input.
  static void ApplyThisFrame();

  float wheelPixels = 200;     // mouse drag for a full turn of the steering wheel
  float wheelTurnRate = 2.5f;  // keyboard: full turns per second of the wheel
  float wheelReturnRate = 3;   // back to centre per second when let go
  float tiltFollow = 6;        // 1/s, how fast tilt steering follows the device
  float joystickPixels = 120;  // mouse drag for full deflection of the stick
  float keySteerRise = 2.5f;    // buttons: steer per second a held key adds (0: at once)
  float keySteerReturn = 8;     // buttons: steer per second back to centre when let go

  // What the desktop player draws.
  float wheel() const { return wheel_; }  // -1..1
  engine::Vec2 stick() const { return stick_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Apply();
  void LetGo();
  float wheel_ = 0;
  engine::Vec2 stick_;
  engine::Vec2 pressAt_;
  float wheelAtPress_ = 0;
  float keySteer_ = 0;
  bool writing_ = false;
  int appliedFrame_ = -1;
};

}  // namespace vehicle
