#pragma once
// Where the on-screen driving controls sit, in 1280 x 720 design pixels from a bottom corner of
// the window. The overlay draws them there; HUD layouts check they keep clear of them.
#include <vector>

#include "engine/ui/ui_layout.h"

namespace engine::render {

// A control laid out in design pixels from a bottom corner of the screen.
struct TouchZone {
  float x, y, r;  // centre from the corner, radius
  bool fromRight;
  UiRect Rect(Vec2 size, float s) const {
    float cx = fromRight ? size.x - x * s : x * s;
    return {cx - r * s, y * s - r * s, 2 * r * s, 2 * r * s};
  }
};

// Where each control sits; the HUD's own panels keep clear of these.
inline constexpr TouchZone kGas{110, 130, 75, true};
inline constexpr TouchZone kBrake{270, 100, 62, true};
inline constexpr TouchZone kHand{270, 250, 48, true};
inline constexpr TouchZone kNitro{110, 290, 52, true};
inline constexpr TouchZone kWheel{190, 190, 140, false};
inline constexpr TouchZone kStick{190, 190, 120, false};
inline constexpr TouchZone kLeft{110, 110, 70, false};
inline constexpr TouchZone kRight{270, 110, 70, false};

// The squares the controls of `type` (as TouchControlsView::type) take up in a window of that size
// (window pixels, origin bottom left).
inline std::vector<UiRect> TouchControlRects(Vec2 window, float uiScale, int type) {
  std::vector<UiRect> out;
  for (const TouchZone& z : {kGas, kBrake, kHand, kNitro}) out.push_back(z.Rect(window, uiScale));
  switch (type) {
    case 1:
      out.push_back(kWheel.Rect(window, uiScale));
      break;
    case 2:
      break;  // a line of text along the bottom edge
    case 3:
      out.push_back(kStick.Rect(window, uiScale));
      break;
    default:
      out.push_back(kLeft.Rect(window, uiScale));
      out.push_back(kRight.Rect(window, uiScale));
  }
  return out;
}

}  // namespace engine::render
