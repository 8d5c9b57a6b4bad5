// The simulated ads on the desktop: the real hauler binary plays a script in a window under
// Xvfb and its screenshots show the full-screen ad card over the game, a bottom banner and a
// toast above it; in-process, a modal overlay takes the keys so the game under it hears nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/render/overlay.h"
#include "engine/render/player.h"
#include "tests/render/game/gameplay_shot.h"

namespace {

using shots::GameplayInProcess;

bool Near(const uint8_t* px, int r, int g, int b, int tolerance = 12) {
  return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
         std::abs(px[2] - b) <= tolerance;
}

std::string Rgb(const uint8_t* px) {
  return std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
}

TEST(AdCard, ScreenshotsShowTheCardTheBannerAndAToast) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  auto dir = std::filesystem::temp_directory_path() / ("hauler-adcard-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "card.script") << R"(reachable on
ping-delay 5
ad-fill google interstitial always 0
ad-fill google banner always 0
load AdsTest
seconds 0.5
call /AdServices#AdMob_ZQ RequestBanner
press /Canvas/MainMenuPannel/Selection
seconds 1.5
screenshot )" << (dir / "card.png").string()
                                     << R"(
frames 2
ad-close
set-static Data AdType 2
ad-event video finished
frames 10
screenshot )" << (dir / "toast.png").string()
                                     << "\nframes 2\n";
  std::string command = std::string(HAULER_BIN) + " --script '" + (dir / "card.script").string() +
                        "' --data-dir '" + (dir / "data").string() + "' > '" +
                        (dir / "out.txt").string() + "' 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << (dir / "out.txt");

  auto card = render_testing::LoadPng((dir / "card.png").string());
  ASSERT_EQ(card.w, shots::kW);
  // The card covers the whole window, the banner included; its panel sits in the middle.
  EXPECT_TRUE(Near(card.atUi(20, 20), 13, 15, 23)) << Rgb(card.atUi(20, 20));
  EXPECT_TRUE(Near(card.atUi(20, 700), 13, 15, 23)) << Rgb(card.atUi(20, 700));
  EXPECT_TRUE(Near(card.atUi(240, 200), 41, 51, 77)) << Rgb(card.atUi(240, 200));

  auto toast = render_testing::LoadPng((dir / "toast.png").string());
  ASSERT_EQ(toast.w, shots::kW);
  // The adaptive banner across the bottom (90 units high at a device scale of 1), light.
  EXPECT_TRUE(Near(toast.atUi(640, 10), 245, 245, 235)) << Rgb(toast.atUi(640, 10));
  EXPECT_TRUE(Near(toast.atUi(640, 85), 245, 245, 235)) << Rgb(toast.atUi(640, 85));
  // The toast's dark box above the banner, left of its text.
  EXPECT_TRUE(Near(toast.atUi(495, 180), 33, 32, 41, 14)) << Rgb(toast.atUi(495, 180));
  if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir);
}

// Pushes Escape on given frames.
class EscapePresser : public engine::Component {
 public:
  std::vector<int> frames;
  void Update() override {
    ++frame_;
    if (std::find(frames.begin(), frames.end(), frame_) == frames.end()) return;
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    shots::PushKeyTap(win, SDLK_ESCAPE);
  }

 private:
  int frame_ = 0;
};
HAULER_COMPONENT(EscapePresser) {}

TEST(AdCard, AModalOverlayTakesTheKeysFromTheGame) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  GameplayInProcess game({{"Mode", std::string("challange")}, {"selectMode", 0}, {"LEVEL", 2}});
  ASSERT_TRUE(game.loaded()) << engine::SceneManager::lastError();
  bool modal = true;
  int cancels = 0;
  engine::render::SetModalOverlay({[&] { return modal; },
                                   [&](engine::NavKey k) {
                                     if (k == engine::NavKey::Cancel) {
                                       ++cancels;
                                       modal = false;  // the card closes
                                     }
                                   }});
  auto* keys = engine::Engine::Get().CreateObject("Keys")->AddComponent<EscapePresser>();
  keys->frames = {3};
  engine::render::PlayerOptions o;
  o.width = shots::kW;
  o.height = shots::kH;
  o.vsync = false;
  o.fixedStep = 1 / 60.0f;
  o.maxFrames = 20;
  ASSERT_EQ(engine::render::RunPlayer(o), 0);
  engine::render::SetModalOverlay({});
  EXPECT_EQ(cancels, 1);
  // The Escape went to the card: the game's statement is still up.
  EXPECT_TRUE(GameplayInProcess::Obj("/Canvas/ObjectivePanel")->activeInHierarchy());
}

}  // namespace
