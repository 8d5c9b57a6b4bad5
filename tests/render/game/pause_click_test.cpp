// The gameplay scene in the desktop player, clicked with synthetic SDL mouse events: the
// objective panel's OK resumes play, the HUD pause button opens the pause menu, and the pause
// menu lists the desktop controls inside its window.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/audio/audio_source.h"
#include "engine/render/player.h"
#include "tests/render/game/gameplay_shot.h"

namespace shots {

// Clicks the left mouse button at window points (UI layout coordinates) on given frames of its
// own, through the player's real event loop.
class GameplayClicker : public engine::Component {
 public:
  struct Click {
    int frame;
    engine::Vec2 at;
  };
  std::vector<Click> clicks;
  void Update() override {
    ++frame_;
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    if (!win) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    for (const Click& c : clicks) {
      if (c.frame != frame_) continue;
      int x = int(c.at.x), y = h - 1 - int(c.at.y);
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = SDL_GetWindowID(win);
      e.motion.x = x;
      e.motion.y = y;
      SDL_PushEvent(&e);
      shots::PushClick(win, x, y);
    }
  }

 private:
  int frame_ = 0;
};
HAULER_COMPONENT(GameplayClicker) {}

namespace {

TEST(GameplayPause, ClickingOkThenPauseOpensThePauseMenuWithTheControls) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  GameplayInProcess game({{"Mode", std::string("free")}});
  ASSERT_TRUE(game.loaded()) << engine::SceneManager::lastError();
  // Free driving opens on the objective statement, paused.
  ASSERT_TRUE(GameplayInProcess::Obj("/Canvas/ObjectivePanel")->activeInHierarchy());
  ASSERT_EQ(engine::Time::timeScale, 0);

  auto ok = GameplayInProcess::RectOf("/Canvas/ObjectivePanel/Window/OkButton");
  auto pause = GameplayInProcess::RectOf("/Canvas/HUD/PauseButton");
  ASSERT_TRUE(ok && pause);
  auto* clicker = engine::Engine::Get().CreateObject("Clicker")->AddComponent<GameplayClicker>();
  clicker->clicks = {{3, ok->center()}, {8, pause->center()}};

  auto dir =
      std::filesystem::temp_directory_path() / ("hauler-pause-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::render::PlayerOptions o;
  o.width = kW;
  o.height = kH;
  o.vsync = false;
  o.fixedStep = 1 / 60.0f;
  o.screenshotPath = (dir / "pause.png").string();
  o.screenshotAt = 0.6f;  // well after the pause's 0.1 s delay
  o.maxFrames = 240;
  ASSERT_EQ(engine::render::RunPlayer(o), 0);

  // Both bindings ran: OK closed the statement, the pause button opened the menu and paused.
  EXPECT_FALSE(GameplayInProcess::Obj("/Canvas/ObjectivePanel")->activeInHierarchy());
  EXPECT_TRUE(GameplayInProcess::Obj("/Canvas/PauseMenu")->activeInHierarchy());
  EXPECT_EQ(engine::Time::timeScale, 0);
  EXPECT_EQ(engine::AudioListener::volume(), 0);

  // The controls list sits inside the pause window and shows on the screenshot.
  auto window = GameplayInProcess::RectOf("/Canvas/PauseMenu/Window");
  auto controls = GameplayInProcess::RectOf("/Canvas/PauseMenu/Window/Controls");
  ASSERT_TRUE(window && controls);
  EXPECT_GE(controls->x, window->x);
  EXPECT_GE(controls->y, window->y);
  EXPECT_LE(controls->x + controls->w, window->x + window->w);
  EXPECT_LE(controls->y + controls->h, window->y + window->h);
  for (const char* button : {"Resume", "Restart", "Home"}) {
    auto b = GameplayInProcess::RectOf(std::string("/Canvas/PauseMenu/Window/") + button);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->x + b->w <= controls->x || controls->x + controls->w <= b->x)
        << button << " overlaps the controls list";
  }
  auto* text =
      GameplayInProcess::Obj("/Canvas/PauseMenu/Window/Controls")->GetComponent<engine::Text>();
  ASSERT_TRUE(text);
  for (const char* line : {"W/S or Up/Down: throttle and brake", "A/D or Left/Right: steer",
                           "Space: handbrake", "Shift: nitrous", "R/F: forklift forks",
                           "T: flip upright", "Esc: pause / back", "F11: fullscreen",
                           "F3: frame times",
                           "Gamepad: triggers drive, left stick steers, A handbrake, X nitrous, "
                           "Y flip, Start pause"})
    EXPECT_NE(text->text.find(line), std::string::npos) << line;

  Image8 img = LoadPng(o.screenshotPath);
  ASSERT_EQ(img.w, kW);
  EXPECT_GT(BrightPixelsIn(img, *controls, 60), 2000) << "no controls text on screen";
  // The text fits its box: nothing bright spills into the window below the list.
  engine::UiRect below{controls->x, window->y + 4, controls->w, controls->y - window->y - 4};
  EXPECT_EQ(BrightPixelsIn(img, below, 60), 0);

  std::error_code ec;
  if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace shots
