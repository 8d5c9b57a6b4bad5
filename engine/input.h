#pragma once
// The input layer: named axes and buttons, and the pointer. The desktop player and the headless
// runner feed it; game code and the vehicle package read it.
#include <map>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace engine {

// Buttons the desktop player feeds (the driving axes belong to the vehicle package).
namespace button {
inline constexpr const char* kHandbrake = "handbrake";
inline constexpr const char* kNitrous = "nitrous";
inline constexpr const char* kPause = "pause";
inline constexpr const char* kBack = "back";
inline constexpr const char* kFlip = "flip";
inline constexpr const char* kView = "view";
}  // namespace button

class Input {
 public:
  static float GetAxis(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  static Vec2 mousePosition();  // window pixels, origin bottom left
  static bool GetMouseButton(int b);
  static bool GetMouseButtonDown(int b);
  static bool GetMouseButtonUp(int b);
  // The name of a key pressed this frame ("W", "Left Shift"; empty when none), for a controls
  // page that waits for the key to bind.
  static const std::string& keyPressed();

  // Feeding side.
  static void SetAxis(std::string_view name, float value);
  static void SetButton(std::string_view name, bool down);
  static void SetMousePosition(Vec2 p);
  static void SetMouseButton(int b, bool down);
  static void PressKey(std::string name);
  // Whether the player drives with a pointer (mouse, touch) rather than keys or a gamepad: the
  // desktop player sets it from the last device used; on-screen controls show only while it is
  // true. True until a key or a gamepad is used.
  static bool pointerInUse();
  static void SetPointerInUse(bool inUse);
  // Called once at the start of every frame: turns this frame's presses into held state.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine
