#pragma once
// The screen the game is drawn on, in pixels. The desktop player sets it from its window each
// frame; headless runs keep the 1280 x 720 default unless a script or test sets it.
namespace engine {

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct Screen {
  static inline int width = 1280;
  static inline int height = 720;
  // The part of the screen no notch or rounded corner covers; the whole screen on a desktop.
  static inline ScreenRect safeArea{0, 0, 1280, 720};
  static void Set(int w, int h) {
    width = w;
    height = h;
    safeArea = {0, 0, float(w), float(h)};
  }
};

}  // namespace engine
