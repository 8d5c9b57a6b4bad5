// The on-screen driving controls on a desktop: drawn while the mouse drives, gone after a key
// press, back with the next click. Three short runs of the desktop player on level 2 with
// synthetic SDL events, each ending in a screenshot whose pedal corner is compared.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <map>

#include "engine/input.h"
#include "engine/render/overlay.h"
#include "engine/render/player.h"
#include "packages/vehicle/TouchControls.h"
#include "tests/render/game/gameplay_shot.h"

namespace shots {

// Clicks (window points in UI coordinates) and key presses on given frames.
class EventFeeder : public engine::Component {
 public:
  std::map<int, engine::Vec2> clicks;
  std::map<int, SDL_Keycode> keys;
  void Update() override {
    ++frame_;
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    if (!win) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    if (auto c = clicks.find(frame_); c != clicks.end()) {
      int x = int(c->second.x), y = h - 1 - int(c->second.y);
      shots::PushClick(win, x, y);
    }
    if (auto k = keys.find(frame_); k != keys.end()) {
      shots::PushKeyTap(win, k->second);
    }
  }

 private:
  int frame_ = 0;
};
HAULER_COMPONENT(EventFeeder) {}

namespace {

double MeanLuma(const Image8& img, const engine::UiRect& r) {
  double sum = 0;
  int n = 0;
  for (int y = int(r.y); y < int(r.y + r.h); ++y)
    for (int x = int(r.x); x < int(r.x + r.w); ++x, ++n) sum += Luma(img.atUi(x, y));
  return n ? sum / n : 0;
}

// Level 2 with its statement closed by a click, then `keys` and `clicks` on later frames; the
// mean brightness of the pedal corner (the gas pedal's place) on the screenshot at 0.6 s.
double PedalCorner(const std::map<int, SDL_Keycode>& keys,
                   const std::map<int, engine::Vec2>& clicks) {
  GameplayInProcess game({{"Mode", std::string("challange")}, {"selectMode", 0}, {"LEVEL", 2}});
  EXPECT_TRUE(game.loaded()) << engine::SceneManager::lastError();
  engine::render::SetOverlayDrawer([](engine::render::OverlayCanvas& c) {
    auto* tc = engine::FindObjectOfType<vehicle::TouchControls>();
    if (tc && tc->isActiveAndEnabled())
      engine::render::DrawTouchControls(c, {int(vehicle::TouchControls::type()), 0, {}});
  });
  auto ok = GameplayInProcess::RectOf("/Canvas/ObjectivePanel/Window/OkButton");
  EXPECT_TRUE(ok);
  auto* feeder = engine::Engine::Get().CreateObject("Feeder")->AddComponent<EventFeeder>();
  feeder->clicks = clicks;
  feeder->clicks[3] = ok->center();
  feeder->keys = keys;

  auto dir =
      std::filesystem::temp_directory_path() / ("hauler-touch-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::render::PlayerOptions o;
  o.width = kW;
  o.height = kH;
  o.vsync = false;
  o.fixedStep = 1 / 60.0f;
  o.screenshotPath = (dir / "touch.png").string();
  o.screenshotAt = 0.6f;
  o.maxFrames = 45;
  EXPECT_EQ(engine::render::RunPlayer(o), 0);
  engine::render::SetOverlayDrawer(nullptr);
  Image8 img = LoadPng(o.screenshotPath);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  EXPECT_EQ(img.w, kW);
  if (img.w != kW) return 0;
  // The gas pedal sits 110 px in from the right edge, 130 px up.
  return MeanLuma(img, {float(kW) - 150, 90, 80, 80});
}

TEST(TouchControlsShot, HiddenAfterAKeyPressAndBackWithTheNextClick) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  const double shown = PedalCorner({}, {});
  const double afterKey = PedalCorner({{10, SDLK_w}}, {});
  // A click on open road, away from the HUD's buttons.
  const double afterClick = PedalCorner({{10, SDLK_w}}, {{20, {640, 300}}});
  // The pedal is a dark disc with a light rim and label: it changes the corner either way.
  EXPECT_GT(std::fabs(shown - afterKey), 8) << "the pedal still shows after a key press: " << shown << " vs "
                                 << afterKey;
  EXPECT_NEAR(afterClick, shown, 4) << "the pedal did not come back with a click";
  engine::Input::SetPointerInUse(true);
}

}  // namespace
}  // namespace shots
