#include "engine/render/overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/render/player_requests.h"
#include "engine/render/touch_zones.h"

namespace engine::render {
namespace {

OverlayDrawer& Drawer() {
  static OverlayDrawer d;
  return d;
}

bool Inside(const UiRect& r, Vec2 p, float grow = 1) {
  Vec2 c = r.center();
  float rad = r.w * 0.5f * grow;
  float dx = p.x - c.x, dy = p.y - c.y;
  return dx * dx + dy * dy <= rad * rad;
}

const OverlayPointer* PointerIn(const OverlayCanvas& c, const UiRect& r, float grow = 1) {
  for (const OverlayPointer& p : c.pointers())
    if (Inside(r, p.position, grow) && !c.OverWidget(p.position)) return &p;
  return nullptr;
}

// A dark glass disc with a light rim and light type reads over snow, sand and grass alike; a held
// button turns light with dark type.
constexpr Color kIdle{0.06f, 0.08f, 0.12f, 0.38f};
constexpr Color kHeld{1, 1, 1, 0.55f};
constexpr Color kRim{1, 1, 1, 0.6f};
constexpr Color kInk{0.05f, 0.05f, 0.08f, 0.85f};
constexpr Color kLightInk{1, 1, 1, 0.92f};

// Returns whether a pointer holds it; `lit` shows it pressed by another device too.
bool PushButton(OverlayCanvas& c, const TouchZone& z, const std::string& label, bool lit) {
  UiRect r = z.Rect(c.size(), c.uiScale());
  bool held = PointerIn(c, r) != nullptr;
  bool down = held || lit;
  c.Circle(r, down ? kHeld : kIdle);
  c.Ring(r, kRim);
  // Longer words get smaller type so they stay inside the circle.
  float fit = std::min(1.0f, 4.0f / float(std::max<size_t>(label.size(), 1)));
  c.Label(r, label, r.h * 0.3f * fit, down ? kInk : kLightInk);
  return held;
}

// Gas and brake press "device.y"; the small buttons hold handbrake and nitrous.
float Pedals(OverlayCanvas& c) {
  bool gas = PushButton(c, kGas, "GAS", Input::GetAxis(kDeviceY) > 0.5f);
  bool brake = PushButton(c, kBrake, "BRAKE", Input::GetAxis(kDeviceY) < -0.5f);
  bool hand = PushButton(c, kHand, "HAND", Input::GetButton(button::kHandbrake));
  bool nitro = PushButton(c, kNitro, "N2O", Input::GetButton(button::kNitrous));
  c.SetButton(button::kHandbrake, hand);
  c.SetButton(button::kNitrous, nitro);
  return float(gas) - float(brake);
}

}  // namespace

namespace {
ModalOverlay& Modal() {
  static ModalOverlay m;
  return m;
}
}  // namespace

void SetModalOverlay(ModalOverlay modal) {
  Modal() = std::move(modal);
}
const ModalOverlay& modalOverlay() {
  return Modal();
}
bool ModalOverlayActive() {
  return Modal().active && Modal().active();
}

void SetOverlayDrawer(OverlayDrawer drawer) {
  Drawer() = std::move(drawer);
}
const OverlayDrawer& overlayDrawer() {
  return Drawer();
}

void DrawTouchControls(OverlayCanvas& c, const TouchControlsView& view) {
  // A phone's controls on a desktop only while the mouse or a finger drives.
  if (!Input::pointerInUse()) return;
  const float s = c.uiScale();
  float x = 0;
  float y = Pedals(c);
  switch (view.type) {
    case 1: {  // steering wheel, turned as its owner says
      UiRect r = kWheel.Rect(c.size(), c.uiScale());
      bool held = PointerIn(c, r, 1.3f) != nullptr;
      c.Ring(r, held ? kHeld : kIdle);
      float a = Clamp(view.wheel, -1, 1) * 120 * kDeg2Rad;
      float knob = 24 * s;
      Vec2 k{r.center().x + std::sin(a) * r.w * 0.445f, r.center().y + std::cos(a) * r.h * 0.445f};
      c.Circle({k.x - knob, k.y - knob, 2 * knob, 2 * knob}, kHeld);
      break;
    }
    case 2:  // tilt: a desktop has no gyroscope, so the keyboard or a gamepad tilts
      c.Label({0, c.size().y - 70 * s, c.size().x, 40 * s},
              "Tilt steering: A / D, the arrow keys or a gamepad stick", 22 * s, {1, 1, 1, 0.75f});
      break;
    case 3: {  // joystick: the knob sits where its owner says
      UiRect r = kStick.Rect(c.size(), c.uiScale());
      c.Circle(r, kIdle);
      float knob = 45 * s;
      Vec2 st{Clamp(view.stick.x, -1, 1), Clamp(view.stick.y, -1, 1)};
      Vec2 k{r.center().x + st.x * r.w * 0.5f, r.center().y + st.y * r.h * 0.5f};
      c.Circle({k.x - knob, k.y - knob, 2 * knob, 2 * knob}, kHeld);
      break;
    }
    default: {  // arrow buttons press "device.x" like the keys
      float dx = Input::GetAxis(kDeviceX);
      bool left = PushButton(c, kLeft, "\u25C0", dx < -0.5f);
      bool right = PushButton(c, kRight, "\u25B6", dx > 0.5f);
      x = float(right) - float(left);
      break;
    }
  }
  c.SetAxis(kDeviceX, x);
  c.SetAxis(kDeviceY, y);
}

void RequestScreenshot(const std::string& path) {
  Requests().screenshot = path;
}
void RequestQuit(int exitCode) {
  Requests().quit = true;
  Requests().exitCode = exitCode;
}

}  // namespace engine::render
