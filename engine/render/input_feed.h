#pragma once
// Feeds the engine's input layer from SDL: keyboard, mouse, touch and game controllers, merged
// with what on-screen controls hold. It writes raw device state only: "device.x" (left/right)
// and "device.y" (up/down) -1..1, "lever" -1..1 for the forklift's fork lever, the buttons, and
// the pointer; the driving axes are made from them by the game's controls.
// The keys and gamepad controls of each action come from engine::Bindings (the settings file);
// by default:
//   keyboard  W/Up throttle, S/Down brake, A/D or Left/Right steer, Space handbrake,
//             Shift nitrous, R/F lever up/down, Escape back (the HUD's pause button in play)
//   gamepad   right/left trigger throttle/brake, left stick or d-pad steer, right stick up/down
//             lever, A handbrake, X or right shoulder nitrous, Start pause, B back
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine::render {

struct Pointer {
  int64_t id = 0;  // -1 the mouse, else an SDL finger id
  Vec2 position;   // window pixels, origin bottom left
  bool pressedThisFrame = false;
};

class InputFeed {
 public:
  void Close();
  // `scale` maps SDL window coordinates to drawable pixels of `size`.
  void OnEvent(const SDL_Event& e, Vec2 scale, Vec2 size);
  // Once a frame before the engine ticks: held axes and buttons from every source.
  void Update();
  // Window lost focus: nothing stays held.
  void ReleaseAll();

  // What on-screen controls hold; the player clears it before each overlay pass.
  void SetOverlayAxis(const std::string& name, float v) { overlayAxes_[name] = v; }
  void SetOverlayButton(const std::string& name, bool held) { overlayButtons_[name] = held; }
  void ClearOverlay();

  const std::vector<Pointer>& pointers() const { return pointers_; }
  void EndFrame();  // clears pressedThisFrame

 private:
  float OverlayAxis(const char* n) const;
  bool OverlayButton(const char* n) const;
  // An action's keys and pad controls as SDL codes, looked up again when the bindings change.
  struct PadControl {
    SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
    SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
    float sign = 1;
  };
  struct Resolved {
    std::vector<SDL_Scancode> keys;
    std::vector<PadControl> pad;
  };
  void Resolve();
  float ActionValue(const char* action) const;
  bool Bound(const char* action, SDL_Scancode key) const;
  bool Bound(const char* action, SDL_GameControllerButton b) const;
  void PadButton(SDL_GameControllerButton b, bool down);
  std::map<std::string, Resolved> resolved_;
  int resolvedRevision_ = -1;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::set<SDL_Scancode> keys_;  // held keys
  std::map<std::string, float> overlayAxes_;
  std::map<std::string, bool> overlayButtons_;
  std::vector<Pointer> pointers_;
};

}  // namespace engine::render
