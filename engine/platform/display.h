#pragma once
// The window the game shows in: fullscreen or windowed, its size or fullscreen mode, vsync, a
// frame-rate cap and the UI's scale. The values live in the settings file (display.*); the
// settings screen changes them through Apply, which hands them to the platform (the desktop
// player, a browser) at once and writes them back. Values the command line gave hold for that
// run only: they are used, never written, until the player changes them in the game.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct DisplayMode {
  int width = 0, height = 0;
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

struct DisplayConfig {
  static constexpr int kCentered = -100000;  // no remembered window position

  bool fullscreen = false;
  DisplayMode window{1280, 720};  // the windowed size
  int x = kCentered, y = kCentered;
  DisplayMode mode;  // fullscreen mode; 0 x 0: the desktop's own
  bool vsync = true;
  int frameCap = 0;   // frames a second at most; 0: no cap
  int uiScale = 100;  // percent of the UI's own size
  friend bool operator==(const DisplayConfig&, const DisplayConfig&) = default;
};

class Display {
 public:
  static constexpr int kFrameCaps[] = {30, 60, 120, 0};
  static constexpr int kMinUiScale = 75, kMaxUiScale = 150;
  // Windowed sizes offered besides the window's own.
  static const std::vector<DisplayMode>& WindowSizes();

  // Reads display.* from the settings; a wrong value is logged and its default used.
  static DisplayConfig Load();
  static const DisplayConfig& current();
  // The run starts on `c`; `held` names the values the command line gave ("window",
  // "fullscreen", "vsync"), which are not written back.
  static void Start(const DisplayConfig& c, std::vector<std::string> held = {});

  // The settings screen's change: becomes current, goes to the platform, and every value that
  // changed is written to the settings file (and no longer held).
  static void Apply(const DisplayConfig& c);
  // The platform's own change (the window dragged or resized, F11): current, written at Save.
  static void WindowChanged(const DisplayConfig& c);
  // Writes the window's size, position and fullscreen state, unless held (the player at exit).
  static void Save();

  // The fullscreen modes the display offers (largest first); empty without a platform.
  static std::vector<DisplayMode> FullscreenModes();

  struct Platform {
    std::function<void(const DisplayConfig&)> apply;
    std::function<std::vector<DisplayMode>()> modes;
  };
  static void SetPlatform(Platform p);

  // "1280x720", and back; false for anything else.
  static std::string ModeText(DisplayMode m);
  static bool ParseMode(const std::string& text, DisplayMode& out);
};

}  // namespace engine
