/*
 * Turns SDL events and polled gamepads into the engine's Input axes and buttons, following the
 * current bindings. Pause, back, flip and view go out from OnEvent as their events arrive, while
 * the device axes, lever, handbrake and nitrous are worked out in Update from held keys, pads and
 * on-screen controls. Resolve turns binding names into SDL codes and runs ahead of both uses. The
 * feed also tracks pressed pointers; EndFrame clears their pressed flag, so it must come after the
 * frame's readers.
 */
#include "engine/render/input_feed.h"

#include <algorithm>
#include <cmath>

#include "engine/bindings.h"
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
  // Rescales what lies beyond the dead zone so the value grows from 0 instead of jumping to 0.15.
  // A half push of 0.5 gives 0.35 / 0.85, about 0.41. The clamp also catches raw -32768, which
  // falls just below -1.
  return Clamp((v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone), -1, 1);
}
// Triggers rest at 0 and run one way, so they get no dead zone and no negative range.
float TriggerValue(Sint16 raw) {
  return Clamp01(float(raw) / 32767.0f);
}

// SDL numbers the middle button before the right one, so the index can't be had by subtraction.
// Other buttons give -1, which OnEvent does not pass on.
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
  // The feed owns every pad it opened, so each is closed before the map forgets it.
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

void InputFeed::Resolve() {
  const Bindings& bindings = Bindings::Get();
  // Names are looked up again only when the bindings' revision changes, which also keeps the
  // warnings below from repeating each frame.
  if (resolvedRevision_ == bindings.revision()) return;
  resolvedRevision_ = bindings.revision();
  resolved_.clear();
  for (const ActionBinding& a : bindings.actions()) {
    Resolved& r = resolved_[a.action];
    for (const std::string& k : a.keys) {
      SDL_Scancode code = SDL_GetScancodeFromName(k.c_str());
      if (code == SDL_SCANCODE_UNKNOWN)
        LogWarning("Setting controls.keyboard." + a.action + ": no key is named '" + k +
                   "' (names look like \"W\", \"Up\", \"Left Shift\"); ignored");
      else
        r.keys.push_back(code);
    }
    for (const std::string& p : a.pad) {
      PadControl c;
      // A leading sign marks an axis and says which half counts: "-leftx" is the left stick pushed
      // left, while a plain "a" is a button. The test below relies on the one not set being
      // invalid.
      if (!p.empty() && (p[0] == '+' || p[0] == '-')) {
        c.sign = p[0] == '-' ? -1.0f : 1.0f;
        c.axis = SDL_GameControllerGetAxisFromString(p.c_str() + 1);
      } else {
        c.button = SDL_GameControllerGetButtonFromString(p.c_str());
      }
      if (c.axis == SDL_CONTROLLER_AXIS_INVALID && c.button == SDL_CONTROLLER_BUTTON_INVALID)
        LogWarning("Setting controls.gamepad." + a.action +
                   ": no button or signed axis is named '" + p +
                   "' (names look like \"a\", \"start\", \"+righttrigger\", \"-leftx\"); ignored");
      else
        r.pad.push_back(c);
    }
  }
}

// Gives 0 to 1, the strongest of the bound keys and controls across all pads. Sources are not
// added up, so a key plus a half-pushed stick is still 1. An unknown action gives 0.
float InputFeed::ActionValue(const char* action) const {
  auto it = resolved_.find(action);
  if (it == resolved_.end()) return 0;
  float v = 0;
  for (SDL_Scancode k : it->second.keys)
    if (keys_.count(k)) v = 1;
  for (const auto& [id, pad] : pads_) {
    for (const PadControl& c : it->second.pad) {
      if (c.button != SDL_CONTROLLER_BUTTON_INVALID) {
        if (SDL_GameControllerGetButton(pad, c.button)) v = 1;
        continue;
      }
      Sint16 raw = SDL_GameControllerGetAxis(pad, c.axis);
      bool trigger =
          c.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || c.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      // A stick counts only on its signed side: raw -32767 gives 1 for "-leftx" and 0 for
      // "+leftx". A trigger bound with a minus sign gives 0.
      v = std::max(v, trigger ? TriggerValue(raw) * std::max(c.sign, 0.0f)
                              : std::max(0.0f, c.sign * StickValue(raw)));
    }
  }
  return v;
}

// Reads the resolved table as it stands, so callers run Resolve first.
bool InputFeed::Bound(const char* action, SDL_Scancode key) const {
  auto it = resolved_.find(action);
  return it != resolved_.end() &&
         std::find(it->second.keys.begin(), it->second.keys.end(), key) != it->second.keys.end();
}
bool InputFeed::Bound(const char* action, SDL_GameControllerButton b) const {
  auto it = resolved_.find(action);
  if (it == resolved_.end()) return false;
  for (const PadControl& c : it->second.pad)
    if (c.button == b) return true;
  return false;
}

void InputFeed::PadButton(SDL_GameControllerButton b, bool down) {
  Resolve();
  // The tests are independent, so one button bound to several of these actions sets them all.
  if (Bound(button::kPause, b)) Input::SetButton(button::kPause, down);
  if (Bound(button::kBack, b)) Input::SetButton(button::kBack, down);
  if (Bound(button::kFlip, b)) Input::SetButton(button::kFlip, down);
  if (Bound(button::kView, b)) Input::SetButton(button::kView, down);
}

void InputFeed::OnEvent(const SDL_Event& e, Vec2 scale, Vec2 size) {
  // Scales window coordinates to screen pixels and flips y, as SDL counts from the top and the
  // engine from the bottom. With a height of 720 and scale 1, y = 0 becomes 719 and y = 719
  // becomes 0.
  auto toScreen = [&](float x, float y) { return Vec2{x * scale.x, size.y - 1 - y * scale.y}; };
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat would otherwise look like a string of new presses.
      if (e.key.repeat) break;
      bool down = e.type == SDL_KEYDOWN;
      Resolve();
      SDL_Scancode code = e.key.keysym.scancode;
      if (down) Input::SetPointerInUse(false);  // the keys drive: on-screen controls go
      // Held keys come from the events, so a key pressed and let go between two frames (or fed
      // by a test) is seen like any other.
      if (down)
        keys_.insert(code);
      else
        keys_.erase(code);
      if (down) Input::PressKey(SDL_GetScancodeName(code));
      // Escape is "back" by default: in play the pause button is the HUD's back button, so one
      // key both pauses and closes the topmost dialog without doing both at once. Android's
      // back key is always "back", as the system expects.
      bool systemBack = e.key.keysym.sym == SDLK_AC_BACK;
      if (Bound(button::kPause, code)) Input::SetButton(button::kPause, down);
      if (systemBack || Bound(button::kBack, code)) Input::SetButton(button::kBack, down);
      if (Bound(button::kFlip, code)) Input::SetButton(button::kFlip, down);
      if (Bound(button::kView, code)) Input::SetButton(button::kView, down);
      break;
    }
    // Touches also arrive as mouse events (SDL synthesises them for the first finger), which is
    // what the input layer wants; the pointer list takes real mice and fingers apart.
    case SDL_MOUSEMOTION: {
      Vec2 p = toScreen(float(e.motion.x), float(e.motion.y));
      Input::SetMousePosition(p);
      // The finger events already track this touch in the pointer list, so the mouse entry must
      // not follow it.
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
      if (down) Input::SetPointerInUse(true);  // a click brings the on-screen controls back
      if (b >= 0) Input::SetMouseButton(b, down);
      if (b == 0 && e.button.which != SDL_TOUCH_MOUSEID) {
        // Id -1 stands for the real mouse. Removing the old entry first serves the release and
        // also keeps a second press from adding a duplicate.
        std::erase_if(pointers_, [](const Pointer& ptr) { return ptr.id == -1; });
        if (down) pointers_.push_back({-1, p, true});
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto id = int64_t(e.tfinger.fingerId);
      // Finger positions come as shares of the window, from 0 to 1, so they are scaled by size,
      // not scale. On 1280x720, (0.5, 0.25) becomes (640, 539).
      Vec2 p{e.tfinger.x * size.x, size.y - 1 - e.tfinger.y * size.y};
      auto it = std::find_if(pointers_.begin(), pointers_.end(),
                             [&](const Pointer& ptr) { return ptr.id == id; });
      if (e.type == SDL_FINGERDOWN) Input::SetPointerInUse(true);
      if (e.type == SDL_FINGERUP) {
        if (it != pointers_.end()) pointers_.erase(it);
      } else if (it != pointers_.end()) {
        it->position = p;
      } else {
        // Motion from a finger not in the list, as after ReleaseAll, also lands here and counts as
        // a new press.
        pointers_.push_back({id, p, true});
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // On this event, which is a device index; on removal it is the instance id. The map is
      // therefore keyed by the instance id, asked from the opened pad.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
          // SDL counts repeated opens of one controller, so this gives back the extra one and the
          // stored pad stays open.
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
    case SDL_CONTROLLERAXISMOTION:
      // About half of full travel, so a slightly drifting stick does not hide the on-screen
      // controls.
      if (std::abs(int(e.caxis.value)) > 16000) Input::SetPointerInUse(false);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.type == SDL_CONTROLLERBUTTONDOWN) Input::SetPointerInUse(false);
      PadButton(SDL_GameControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default:
      break;
  }
}

void InputFeed::Update() {
  Resolve();
  float up = ActionValue("throttle");
  float down = ActionValue("brake");
  // Opposite directions cancel: with both keys held, 1 - 1 leaves the wheel straight.
  float x = ActionValue("steerRight") - ActionValue("steerLeft");
  bool handbrake = ActionValue("handbrake") > 0.5f;
  bool nitrous = ActionValue("nitrous") > 0.5f;
  float lever = ActionValue("leverUp") - ActionValue("leverDown");
  // Raw device axes only, with what on-screen controls hold added: the vehicle package's
  // controls make the driving axes from them, so each driving axis has one writer.
  std::map<std::string, float> axes = {{kDeviceX, x}, {kDeviceY, up - down}, {kLever, lever}};
  std::map<std::string, bool> buttons = {{button::kHandbrake, handbrake},
                                         {button::kNitrous, nitrous}};
  // An on-screen axis not listed above starts from 0 and is passed on as well.
  for (const auto& [name, v] : overlayAxes_) axes[name] += v;
  for (const auto& [name, held] : overlayButtons_) buttons[name] = buttons[name] || held;
  // The sum can pass the range, as when a stick at 0.8 meets an on-screen 0.5, so it is clamped to
  // 1.
  for (const auto& [name, v] : axes) Input::SetAxis(name, Clamp(v, -1, 1));
  // Released buttons are written too, which is how letting go reaches Input.
  for (const auto& [name, held] : buttons) Input::SetButton(name, held);
}

// Drops whatever is held. A key still down counts again only after a fresh press, because repeats
// are skipped, but pads stay open and are polled again at the next Update.
void InputFeed::ReleaseAll() {
  ClearOverlay();
  pointers_.clear();
  keys_.clear();
  for (const char* a : {kDeviceX, kDeviceY, kLever}) Input::SetAxis(a, 0);
  for (const char* b : {button::kHandbrake, button::kNitrous, button::kPause, button::kBack,
                        button::kFlip, button::kView})
    if (Input::GetButton(b)) Input::SetButton(b, false);
  // Covers the three indices MouseIndex can give.
  for (int b = 0; b < 3; ++b)
    if (Input::GetMouseButton(b)) Input::SetMouseButton(b, false);
}

void InputFeed::EndFrame() {
  for (Pointer& p : pointers_) p.pressedThisFrame = false;
}

}  // namespace engine::render
