#pragma once
// The driving axes a player's car reads. One writer each: on the desktop the touch-control
// canvas makes them from the raw device axes ("device.x" / "device.y") before the fixed step;
// headless, whoever drives (a script, a test) sets them and the canvas leaves them alone.
namespace vehicle::axis {
inline constexpr const char* kThrottle = "throttle";  // 0..1
inline constexpr const char* kBrake = "brake";        // 0..1
inline constexpr const char* kSteer = "steer";        // -1..1
}  // namespace vehicle::axis
