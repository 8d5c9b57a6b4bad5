#include "engine/render/input_feed.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/render/overlay.h"

namespace engine::render {
namespace {

constexpr float kStickDeadZone = 0.15f;
// The forklift's fork lever (a SliderInput on the lever reads it).
constexpr const char* kLever = "lever";

float StickValue(Sint16 raw) {
  float v = float(raw) / 32767.0f;
  if (std::fabs(v) < kStickDeadZone) return 0;
  return Clamp((v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone), -1, 1);
}
float TriggerValue(Sint16 raw) {
  return Clamp01(float(raw) / 32767.0f);
}

int MouseIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void InputFeed::Close() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

float InputFeed::OverlayAxis(const char* n) const {
  auto it = overlayAxes_.find(n);
  return it == overlayAxes_.end() ? 0.0f : it->second;
}
bool InputFeed::OverlayButton(const char* n) const {
  auto it = overlayButtons_.find(n);
  return it != overlayButtons_.end() && it->second;
}
void InputFeed::ClearOverlay() {
  overlayAxes_.clear();
  overlayButtons_.clear();
}

void InputFeed::PadButton(SDL_GameControllerButton b, bool down) {
  if (b == SDL_CONTROLLER_BUTTON_START) Input::SetButton(button::kPause, down);
  if (b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_BACK)
    Input::SetButton(button::kBack, down);
}

void InputFeed::OnEvent(const SDL_Event& e, Vec2 scale, Vec2 size) {
  auto toScreen = [&](float x, float y) { return Vec2{x * scale.x, size.y - 1 - y * scale.y}; };
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      bool down = e.type == SDL_KEYDOWN;
      // Held keys come from the events, so a key pressed and let go between two frames (or fed
      // by a test) is seen like any other.
      if (down)
        keys_.insert(e.key.keysym.scancode);
      else
        keys_.erase(e.key.keysym.scancode);
      // Escape is "back" only: in play the pause button is the HUD's back button, so one key
      // both pauses and closes the topmost dialog without doing both at once.
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
        Input::SetButton(button::kBack, down);
      break;
    }
    // Touches also arrive as mouse events (SDL synthesises them for the first finger), which is
    // what the input layer wants; the pointer list takes real mice and fingers apart.
    case SDL_MOUSEMOTION: {
      Vec2 p = toScreen(float(e.motion.x), float(e.motion.y));
      Input::SetMousePosition(p);
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      for (Pointer& ptr : pointers_)
        if (ptr.id == -1) ptr.position = p;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      Vec2 p = toScreen(float(e.button.x), float(e.button.y));
      Input::SetMousePosition(p);
      int b = MouseIndex(e.button.button);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (b >= 0) Input::SetMouseButton(b, down);
      if (b == 0 && e.button.which != SDL_TOUCH_MOUSEID) {
        std::erase_if(pointers_, [](const Pointer& ptr) { return ptr.id == -1; });
        if (down) pointers_.push_back({-1, p, true});
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto id = int64_t(e.tfinger.fingerId);
      Vec2 p{e.tfinger.x * size.x, size.y - 1 - e.tfinger.y * size.y};
      auto it = std::find_if(pointers_.begin(), pointers_.end(),
                             [&](const Pointer& ptr) { return ptr.id == id; });
      if (e.type == SDL_FINGERUP) {
        if (it != pointers_.end()) pointers_.erase(it);
      } else if (it != pointers_.end()) {
        it->position = p;
      } else {
        pointers_.push_back({id, p, true});
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
          SDL_GameControllerClose(pad);
        } else {
          pads_[id] = pad;
          LogInfo(std::string("gamepad connected: ") + SDL_GameControllerName(pad));
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      PadButton(SDL_GameControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default:
      break;
  }
}

void InputFeed::Update() {
  auto key = [this](SDL_Scancode c) { return keys_.count(c) != 0; };
  float up = key(SDL_SCANCODE_W) || key(SDL_SCANCODE_UP) ? 1.0f : 0.0f;
  float down = key(SDL_SCANCODE_S) || key(SDL_SCANCODE_DOWN) ? 1.0f : 0.0f;
  float x = float(key(SDL_SCANCODE_D) || key(SDL_SCANCODE_RIGHT) ? 1 : 0) -
            float(key(SDL_SCANCODE_A) || key(SDL_SCANCODE_LEFT) ? 1 : 0);
  bool handbrake = key(SDL_SCANCODE_SPACE);
  bool nitrous = key(SDL_SCANCODE_LSHIFT) || key(SDL_SCANCODE_RSHIFT);
  float lever = float(key(SDL_SCANCODE_R) ? 1 : 0) - float(key(SDL_SCANCODE_F) ? 1 : 0);
  for (auto& [id, pad] : pads_) {
    auto axisOf = [pad = pad](SDL_GameControllerAxis a) {
      return SDL_GameControllerGetAxis(pad, a);
    };
    auto held = [pad = pad](SDL_GameControllerButton b) {
      return SDL_GameControllerGetButton(pad, b) != 0;
    };
    up = std::max(up, TriggerValue(axisOf(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    down = std::max(down, TriggerValue(axisOf(SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    x += StickValue(axisOf(SDL_CONTROLLER_AXIS_LEFTX));
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x -= 1;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x += 1;
    handbrake = handbrake || held(SDL_CONTROLLER_BUTTON_A);
    nitrous = nitrous || held(SDL_CONTROLLER_BUTTON_X) || held(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    lever -= StickValue(axisOf(SDL_CONTROLLER_AXIS_RIGHTY));  // SDL's stick y grows downwards
  }
  // Raw device axes only: the vehicle package's controls make the driving axes from them.
  float y = up - down;
  x += OverlayAxis(kDeviceX);
  y += OverlayAxis(kDeviceY);
  lever += OverlayAxis(kLever);
  Input::SetAxis(kDeviceX, Clamp(x, -1, 1));
  Input::SetAxis(kDeviceY, Clamp(y, -1, 1));
  Input::SetAxis(kLever, Clamp(lever, -1, 1));
  Input::SetButton(button::kHandbrake, handbrake || OverlayButton(button::kHandbrake));
  Input::SetButton(button::kNitrous, nitrous || OverlayButton(button::kNitrous));
}

void InputFeed::ReleaseAll() {
  ClearOverlay();
  pointers_.clear();
  keys_.clear();
  for (const char* a : {kDeviceX, kDeviceY, kLever}) Input::SetAxis(a, 0);
  for (const char* b : {button::kHandbrake, button::kNitrous, button::kPause, button::kBack})
    if (Input::GetButton(b)) Input::SetButton(b, false);
  for (int b = 0; b < 3; ++b)
    if (Input::GetMouseButton(b)) Input::SetMouseButton(b, false);
}

void InputFeed::EndFrame() {
  for (Pointer& p : pointers_) p.pressedThisFrame = false;
}

}  // namespace engine::render
