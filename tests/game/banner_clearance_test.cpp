// The screens that show a bottom banner (the splash, where the ads adapter starts, the truck
// screen and the level selection) keep every button above it, at 1280 x 720 and at 800 x 600:
// the splash's START once sat half under the banner.
#include <gtest/gtest.h>

#include <string>

#include "engine/settings.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"
#include "game/frontend/DogSelectionManager.h"
#include "packages/services/google_ads.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class BannerClearance : public GameplaySceneTest {
 protected:
  // The bottom banner's height in pixels, as the player draws it; 0 when none shows.
  static float BannerHeight() {
    float h = 0;
    for (auto& b : services::gma::BannerView::Visible())
      if (b->position() == services::gma::AdPosition::Bottom)
        h = std::max(h, float(b->size().height) * services::gma::MobileAds::GetDeviceScale());
    return h;
  }
  static void ExpectButtonsAbove(const char* screen) {
    const float banner = BannerHeight();
    ASSERT_GT(banner, 0) << screen << ": no banner to keep clear of";
    for (engine::Vec2 w : {engine::Vec2{1280, 720}, engine::Vec2{800, 600}}) {
      engine::UiLayout layout(w);
      int buttons = 0;
      for (const engine::UiNode& n : layout.nodes()) {
        auto* b = n.object->GetComponent<engine::Button>();
        if (!b || !engine::ButtonClickable(*b) || n.screen.w <= 0) continue;
        ++buttons;
        // The focus frame reaches a few pixels past the button.
        EXPECT_GE(n.screen.y, banner + 4)
            << screen << " at " << w.x << " x " << w.y << ": " << n.object->name;
      }
      EXPECT_GT(buttons, 0) << screen;
    }
  }
};

TEST_F(BannerClearance, SplashTruckAndLevelScreensKeepTheirButtonsAboveTheBanner) {
  // The banner is what the buttons keep clear of: a desktop's banners fill only when told to.
  engine::Settings::Get().Set("ads.google.banner.fill", "always");
  ASSERT_TRUE(engine::SceneManager::LoadImmediately(0));
  Seconds(1);
  ExpectButtonsAbove("splash");

  ASSERT_TRUE(engine::SceneManager::LoadImmediately(1));
  Frames(2);
  auto* dogs = Obj("/DogCanvas")->GetComponent<DogSelectionManager>();
  dogs->RedirectToDogSelection();
  Seconds(1);
  ExpectButtonsAbove("trucks");
  dogs->Ps_PlayEvent();
  Seconds(1);
  ExpectButtonsAbove("modes");
  Obj("/LevelCanvas/Modes")->SetActive(false);
  Obj("/LevelCanvas/Normal")->SetActive(true);
  Frames(1);
  ExpectButtonsAbove("levels");
}

}  // namespace
}  // namespace game
