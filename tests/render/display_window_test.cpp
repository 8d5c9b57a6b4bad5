// The window remembers itself: the size the player left it at is written to the settings file
// at exit and is the size of the next run's window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/platform/display.h"
#include "engine/render/player.h"
#include "engine/settings.h"
#include "engine/settings_file.h"
#include "tests/temp_dir.h"

namespace engine {
namespace {

render::PlayerOptions FromSettings(int frames) {
  const DisplayConfig c = Display::Load();
  Display::Start(c);
  render::PlayerOptions o;
  o.width = c.window.width;
  o.height = c.window.height;
  o.x = c.x;
  o.y = c.y;
  o.fullscreen = c.fullscreen;
  o.vsync = false;
  o.fixedStep = 1 / 60.0f;
  o.maxFrames = frames;
  o.displaySettings = true;
  return o;
}

TEST(DisplayWindow, TheSizeLeftAtExitComesBackNextRun) {
  ResetAll();
  const auto dir = testdirs::MakeTempDir("hauler-window");
  const auto previous = SettingsPath();
  SetSettingsPath(dir / "config.json");
  Settings::Get().Clear();

  // First run: the player drags the window to 900 x 640.
  int frame = 0;
  Engine::Get().hooks.frameEnd.push_back([&] {
    if (++frame == 3) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 900, 640);
  });
  ASSERT_EQ(render::RunPlayer(FromSettings(12)), 0);
  Engine::Get().hooks.frameEnd.clear();

  // Second run, from the file alone.
  Settings::Get().Clear();
  ASSERT_TRUE(Settings::Get().LoadFile((dir / "config.json").string()));
  int w = 0, h = 0;
  frame = 0;
  Engine::Get().hooks.frameEnd.push_back([&] {
    if (++frame == 2) SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
  });
  ASSERT_EQ(render::RunPlayer(FromSettings(4)), 0);
  Engine::Get().hooks.frameEnd.clear();
  EXPECT_EQ(w, 900);
  EXPECT_EQ(h, 640);

  Display::Start({});
  SetSettingsPath(previous);
  Settings::Get().Clear();
  std::filesystem::remove_all(dir);
  ResetAll();
}

}  // namespace
}  // namespace engine
