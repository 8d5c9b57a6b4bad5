#pragma once
// On-screen overlays drawn over the canvases: the hook through which the app adds controls the
// engine does not know (the vehicle package's touch controls), and the frame-time readout (F3).
// No SDL or GL here, so overlay code stays portable.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_layout.h"

namespace engine::render {

// The layout math lives with the widgets so the headless runner can use it too.
using ::engine::UiLayout;
using ::engine::UiRect;

struct OverlayPointer {
  int64_t id = 0;  // -1 the mouse, else a touch
  Vec2 position;   // window pixels, origin bottom left
  bool pressedThisFrame = false;
};

// What an overlay may do in one frame.
class OverlayCanvas {
 public:
  virtual ~OverlayCanvas() = default;
  virtual Vec2 size() const = 0;      // window pixels
  virtual float uiScale() const = 0;  // 1280 x 720 design pixels to window pixels
  // Mouse (while its left button is down) and touches currently on the screen.
  virtual const std::vector<OverlayPointer>& pointers() const = 0;
  // True when a pointer on this rect went down on a canvas widget first (a button under it).
  virtual bool OverWidget(Vec2 p) const = 0;
  virtual void Fill(const UiRect& r, Color c) = 0;
  // A box with rounded corners (radius in window pixels) and the theme's soft shadow.
  virtual void Box(const UiRect& r, Color c, float /*radius*/) { Fill(r, c); }
  virtual void Circle(const UiRect& r, Color c) = 0;
  virtual void Ring(const UiRect& r, Color c) = 0;
  virtual void Label(const UiRect& r, const std::string& text, float pixelSize, Color c) = 0;
  // Controls held on screen this frame; merged with keyboard and gamepad before the next tick.
  virtual void SetAxis(std::string_view name, float value) = 0;
  virtual void SetButton(std::string_view name, bool held) = 0;
};

using OverlayDrawer = std::function<void(OverlayCanvas&)>;

// Called every rendered frame after the canvases; empty removes it.
void SetOverlayDrawer(OverlayDrawer drawer);
const OverlayDrawer& overlayDrawer();

// An overlay that holds the whole screen (a full-screen ad): while `active` says so, the
// canvases and the game get no pointer, key or gamepad input; the overlay still sees the
// pointers, and the navigation keys (Enter, Escape, the gamepad's A and B...) go to `key`.
struct ModalOverlay {
  std::function<bool()> active;
  std::function<void(NavKey)> key;
};
void SetModalOverlay(ModalOverlay modal);
const ModalOverlay& modalOverlay();
bool ModalOverlayActive();

// Raw device axes the player writes every frame for on-screen control code to interpret:
// "device.x" left -1 .. right 1 (A/D, arrows, left stick, d-pad), "device.y" down -1 .. up 1
// (W/S, arrows, triggers).
inline constexpr const char* kDeviceX = "device.x";
inline constexpr const char* kDeviceY = "device.y";

// What the on-screen driving controls show this frame.
struct TouchControlsView {
  int type = 0;     // 0 arrow buttons, 1 steering wheel, 2 tilt, 3 joystick
  float wheel = 0;  // -1..1, the steering wheel's turn
  Vec2 stick;       // -1..1 each, the joystick's knob
};

// The on-screen driving controls, drawn over the canvases while Input::pointerInUse(). Holding
// their buttons with the mouse (or a finger) works like the keys: the arrows and pedals press
// "device.x" / "device.y", the small buttons "handbrake" and "nitrous". The wheel and the joystick
// follow a drag, which the controls' owner reads from the pointer itself.
void DrawTouchControls(OverlayCanvas& canvas, const TouchControlsView& view);

// Asks the player to write the next presented frame to `path` (scenario scripts, tools).
void RequestScreenshot(const std::string& path);
// Asks the player to close after this frame.
void RequestQuit(int exitCode = 0);

}  // namespace engine::render
