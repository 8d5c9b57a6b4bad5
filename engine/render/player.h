#pragma once
// The desktop player: an SDL2 window with an OpenGL 3.3 core context that runs the engine's
// frame loop at display rate, draws the scene and canvases, feeds input and plays sound.
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/platform/display.h"

namespace engine::render {

struct PlayerOptions {
  int width = 1280, height = 720;  // the windowed size
  int x = DisplayConfig::kCentered, y = DisplayConfig::kCentered;
  bool fullscreen = false;
  DisplayMode fullscreenMode;  // 0 x 0: the desktop's own
  bool vsync = true;
  int frameCap = 0;  // frames a second at most; 0: no cap
  // The game's display settings reach this window (engine/platform/display.h), and its size,
  // position and fullscreen state are written back at exit.
  bool displaySettings = false;
  std::string screenshotPath;
  float screenshotAt = -1;  // game seconds
  // > 0: render this many frames without vsync, print frame-time figures, quit.
  int benchFrames = 0;
  // > 0: every frame advances this many seconds instead of the real frame time (repeatable
  // screenshots and tests).
  float fixedStep = 0;
  // > 0: quit after this many frames (tests).
  int maxFrames = 0;
  std::string title = "Hauler";
  bool gles = false;  // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
};

// Runs the window loop until quit: each frame polls input, calls Engine::Get().Tick(realDt)
// (which renders through Engine::hooks.render), swaps. Returns the exit code: 0 after a normal
// quit or a written screenshot, 1 when no window or GL context could be had or the screenshot
// could not be written.
int RunPlayer(const PlayerOptions& options);

// A window for a caller that runs the frames itself (scenario scripts): after each
// Engine::Tick, ShowFrame draws and presents what the tick left, and writes the screenshot asked
// for with RequestScreenshot. Devices are not read; the caller owns the input.
class ScriptWindow {
 public:
  // nullptr when no window or GL context could be had (the reason is logged).
  static std::unique_ptr<ScriptWindow> Open(const PlayerOptions& options);
  // False once the window was closed.
  bool ShowFrame();
  // Queues a key press and release (up, down, left, right, enter, escape) as the keyboard would,
  // or a gamepad button (pad-a, pad-b, pad-up, ...) as a controller would; the menus take it
  // when the next frame is shown.
  void PushKey(const std::string& name);
  // Queues a left click at a canvas point (pixels from the bottom left) as the mouse would.
  void PushClick(Vec2 at);
  // Queues the window's loss or return of the input focus, as the window system sends it.
  void PushFocus(bool focused);
  ~ScriptWindow();

 private:
  ScriptWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether a window can be opened here (an X11 or Wayland display SDL can reach).
bool DisplayAvailable();

}  // namespace engine::render
