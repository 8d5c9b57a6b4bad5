#include "engine/render/overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/render/player_requests.h"

namespace engine::render {
namespace {

OverlayDrawer& Drawer() {
  static OverlayDrawer d;
  return d;
}

// A control laid out in design pixels from a bottom corner of the screen.
struct Zone {
  float x, y, r;  // centre from the corner, radius
  bool fromRight;
  UiRect Rect(const OverlayCanvas& c) const {
    float s = c.uiScale();
    float cx = fromRight ? c.size().x - x * s : x * s;
    return {cx - r * s, y * s - r * s, 2 * r * s, 2 * r * s};
  }
};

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

constexpr Color kIdle{1, 1, 1, 0.28f};
constexpr Color kHeld{1, 1, 1, 0.55f};
constexpr Color kInk{0.05f, 0.05f, 0.08f, 0.85f};

bool PushButton(OverlayCanvas& c, const Zone& z, const std::string& label) {
  UiRect r = z.Rect(c);
  bool held = PointerIn(c, r) != nullptr;
  c.Circle(r, held ? kHeld : kIdle);
  c.Label(r, label, r.h * 0.3f, kInk);
  return held;
}

void Pedals(OverlayCanvas& c) {
  bool gas = PushButton(c, {110, 130, 75, true}, "GAS");
  bool brake = PushButton(c, {270, 100, 62, true}, "BRAKE");
  bool hand = PushButton(c, {270, 250, 48, true}, "HAND");
  bool nitro = PushButton(c, {110, 290, 52, true}, "N2O");
  c.SetAxis(axis::kThrottle, gas ? 1.0f : 0.0f);
  c.SetAxis(axis::kBrake, brake ? 1.0f : 0.0f);
  c.SetButton(button::kHandbrake, hand);
  c.SetButton(button::kNitrous, nitro);
}

}  // namespace

void SetOverlayDrawer(OverlayDrawer drawer) {
  Drawer() = std::move(drawer);
}
const OverlayDrawer& overlayDrawer() {
  return Drawer();
}

void DrawTouchControls(OverlayCanvas& c, int controlType) {
  const float s = c.uiScale();
  float steer = 0;
  switch (controlType) {
    case 1: {  // steering wheel: the pointer's offset across the wheel turns it
      Zone wheel{190, 190, 140, false};
      UiRect r = wheel.Rect(c);
      const OverlayPointer* p = PointerIn(c, r, 1.3f);
      if (p) steer = Clamp((p->position.x - r.center().x) / (r.w * 0.4f), -1, 1);
      c.Ring(r, p ? kHeld : kIdle);
      float a = steer * 90 * kDeg2Rad;
      float knob = 26 * s;
      Vec2 k{r.center().x + std::sin(a) * r.w * 0.41f, r.center().y + std::cos(a) * r.h * 0.41f};
      c.Circle({k.x - knob, k.y - knob, 2 * knob, 2 * knob}, p ? kHeld : kIdle);
      Pedals(c);
      break;
    }
    case 2: {  // tilt: a desktop has no gyroscope, so the keyboard or a gamepad steers
      Pedals(c);
      c.Label({0, c.size().y - 60 * s, c.size().x, 40 * s},
              "Tilt steering: use A / D or the arrows", 22 * s, {1, 1, 1, 0.7f});
      break;
    }
    case 3: {  // joystick: the knob's offset steers, up is throttle, down is brake
      Zone base{190, 190, 120, false};
      UiRect r = base.Rect(c);
      const OverlayPointer* p = PointerIn(c, r, 1.3f);
      Vec2 d{0, 0};
      if (p) {
        d = {(p->position.x - r.center().x) / (r.w * 0.5f),
             (p->position.y - r.center().y) / (r.h * 0.5f)};
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len > 1) d = d * (1 / len);
      }
      steer = d.x;
      c.Circle(r, kIdle);
      float knob = 45 * s;
      Vec2 k{r.center().x + d.x * r.w * 0.5f, r.center().y + d.y * r.h * 0.5f};
      c.Circle({k.x - knob, k.y - knob, 2 * knob, 2 * knob}, p ? kHeld : kIdle);
      c.SetAxis(axis::kThrottle, std::max(d.y, 0.0f));
      c.SetAxis(axis::kBrake, std::max(-d.y, 0.0f));
      bool hand = PushButton(c, {110, 130, 70, true}, "HAND");
      bool nitro = PushButton(c, {110, 290, 52, true}, "N2O");
      c.SetButton(button::kHandbrake, hand);
      c.SetButton(button::kNitrous, nitro);
      break;
    }
    default: {  // arrow buttons
      bool left = PushButton(c, {110, 110, 70, false}, "\u25C0");
      bool right = PushButton(c, {270, 110, 70, false}, "\u25B6");
      steer = float(right) - float(left);
      Pedals(c);
      break;
    }
  }
  c.SetAxis(axis::kSteer, steer);
}

void RequestScreenshot(const std::string& path) {
  Requests().screenshot = path;
}
void RequestQuit(int exitCode) {
  Requests().quit = true;
  Requests().exitCode = exitCode;
}

}  // namespace engine::render
