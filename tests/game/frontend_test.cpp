// The splash label over a real background load, the fill bars' pace, and the turntable's drag.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/input.h"
#include "engine/platform/application.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/frontend/FilledLoading.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/filled.h"
#include "game/world/CamRotate.h"
#include "packages/services/google_ads.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class FrontendTest : public GameplaySceneTest {};

TEST_F(FrontendTest, SplashLabelCountsToNinetyAtMostThenTheMenuTakesOver) {
  ASSERT_TRUE(engine::SceneManager::LoadImmediately(0));
  std::set<int> shown;
  int frames = 0;
  while (engine::SceneManager::GetActiveScene().buildIndex == 0 && frames < 600) {
    Frames(1);
    ++frames;
    auto* label = Obj("/Canvas/Loading");
    if (!label) continue;
    const std::string& t = label->GetComponent<engine::Text>()->text;
    ASSERT_EQ(t.rfind("Loading ", 0), 0u) << t;
    ASSERT_EQ(t.back(), '%') << t;
    shown.insert(std::stoi(t.substr(8)));
  }
  ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_LE(*shown.rbegin(), 90);
  EXPECT_EQ(*shown.rbegin(), 90) << "the last label before the switch";
  // The menu scene is built over several frames, so the label moves through values in between.
  EXPECT_GE(shown.size(), 4u);
  EXPECT_GT(frames, 180) << "the splash waits 3 s before loading";
}

// A bar object whose first child carries the filled image.
template <class Bar>
Bar* MakeBar() {
  auto* bar = engine::Engine::Get().CreateObject("Bar");
  auto* fill = engine::Engine::Get().CreateObject("Fill", bar);
  fill->AddComponent<engine::Image>()->SetFillAmount(0);
  return bar->AddComponent<Bar>();
}
float Fill(const engine::Component* bar) {
  return bar->gameObject()
      ->transform.GetChild(0)
      ->gameObject()
      ->GetComponent<engine::Image>()
      ->fillAmount();
}

TEST_F(FrontendTest, ValueBarsRestartFromEmptyAndRunAtTheirRates) {
  auto* v = MakeBar<filled>();
  Frames(1);
  v->SetEndpoint(100);
  EXPECT_FLOAT_EQ(Fill(v), 0);
  Seconds(1.0f);
  EXPECT_NEAR(Fill(v), 0.6f, 0.02f);
  Seconds(0.7f);
  EXPECT_NEAR(Fill(v), 1.0f, 1e-4f) << "100 fills the bar in about 1.67 s";
  v->SetEndpoint(0);
  Seconds(1);
  EXPECT_FLOAT_EQ(Fill(v), 0) << "0 leaves it empty";
  v->SetEndpoint(70);
  Seconds(0.5f);
  v->gameObject()->SetActive(false);
  v->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(Fill(v), 0) << "deactivated half-way, it starts again from empty";
  // The loading bar takes the game out of a pause when it first shows, fills at 0.1 a second and
  // stands at endpoint / 600.
  engine::Time::timeScale = 0;
  auto* l = MakeBar<FilledLoading>();
  l->endpoint = 120;
  Frames(1);
  EXPECT_FLOAT_EQ(engine::Time::timeScale, 1);
  Seconds(1);
  EXPECT_NEAR(Fill(l), 0.1f, 0.01f);
  Seconds(2);
  EXPECT_NEAR(Fill(l), 0.2f, 0.01f);
  // A value bar stands still while paused.
  engine::Time::timeScale = 0;
  float before = Fill(v);
  Seconds(1);
  EXPECT_FLOAT_EQ(Fill(v), before);
  engine::Time::timeScale = 1;
}

TEST_F(FrontendTest, TurntableSpinsAndFollowsADrag) {
  auto* rig = engine::Engine::Get().CreateObject("Rig");
  auto* pivot = engine::Engine::Get().CreateObject("Pivot");
  auto* turn = engine::Engine::Get().CreateObject("Turntable")->AddComponent<CamRotate>();
  turn->camObj = rig;
  turn->target = pivot;
  turn->speed = 12;
  auto yaw = [](engine::GameObject* g) {
    float y = g->transform.localEulerAngles().y;
    return y > 180 ? y - 360 : y;
  };
  Seconds(1);
  EXPECT_NEAR(yaw(pivot), 12, 0.5f) << "idle spin";
  EXPECT_GT(yaw(rig), 6) << "the rig turns after the pivot";
  float start = yaw(pivot);
  engine::Input::SetMousePosition({400, 300});
  engine::Input::SetMouseButton(0, true);
  Frames(1);  // pressed: no turn
  EXPECT_NEAR(yaw(pivot), start, 1e-3f);
  engine::Input::SetMousePosition({450, 300});
  Frames(1);
  EXPECT_NEAR(yaw(pivot), start + 10, 1e-3f) << "50 px of drag turn it by 10 degrees";
  Frames(5);
  EXPECT_NEAR(yaw(pivot), start + 10, 1e-3f) << "a pointer held still holds the turntable";
  engine::Input::SetMouseButton(0, false);
  Frames(1);
  Seconds(0.5f);
  EXPECT_NEAR(yaw(pivot), start + 10 + 12 * (0.5f + 1.0f / 60), 0.5f) << "released: spin again";
}

// The vehicle screen shows a banner; it stays on the menus and never follows the player into play,
// where it would cover the driving controls.
TEST_F(FrontendTest, TheSelectionBannerGoesWhenPlayStarts) {
  // A desktop's banners fill only when told to.
  engine::Settings::Get().Set("ads.google.banner.fill", "always");
  const std::vector<std::vector<std::string>> routes = {
      {"/LevelCanvas/Modes/Free"},
      {"/LevelCanvas/Modes/Normal", "/LevelCanvas/Normal/Level01"},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.back());
    engine::Store::Get().SetInt("policy", 1);
    ASSERT_TRUE(engine::SceneManager::LoadImmediately(1));
    Frames(1);
    auto press = [](const std::string& path) {
      engine::GameObject* g = Obj(path);
      ASSERT_TRUE(g && g->activeInHierarchy()) << path;
      g->GetComponent<engine::Button>()->Press();
      Frames(1);
    };
    press("/MenuCanvas/Main/Play");
    Seconds(1);
    EXPECT_EQ(services::gma::BannerView::Visible().size(), 1u) << "the vehicle screen's banner";
    press("/DogCanvas/Play");
    for (const std::string& step : route) press(step);
    for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene().buildIndex != 2; ++i)
      Frames(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    Seconds(1);
    EXPECT_TRUE(services::gma::BannerView::Visible().empty());
  }
  // A banner asked for some other way (at the ads' start-up) goes when play starts too.
  AdMob_ZQ::RequestBanner();
  Seconds(1);
  ASSERT_EQ(services::gma::BannerView::Visible().size(), 1u);
  Mission(1);
  LoadGameplay();
  Seconds(1);
  EXPECT_TRUE(services::gma::BannerView::Visible().empty());
}

// RATE US asks for the store app's page; where nothing takes that address (a desktop's opener
// refuses it) the store's web page for the same id opens instead. A run without an opener only
// records the store app's address.
TEST_F(FrontendTest, RateUsOpensTheStoreWebPageWhereTheStoreAppCannotOpen) {
  auto* menu = engine::Engine::Get().CreateObject("Menu")->AddComponent<MainMenuManager>();
  const std::string app = "market://details?id=" + engine::Application::identifier();
  const std::string web =
      "https://play.google.com/store/apps/details?id=" + engine::Application::identifier();
  struct Case {
    const char* name;
    bool opener, opensMarket;
    std::vector<std::string> opened;
  } cases[] = {
      {"no opener", false, false, {app}},
      {"a store app", true, true, {app}},
      {"a desktop", true, false, {app, web}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Application::Reset();
    if (c.opener)
      engine::Application::SetUrlOpener(
          [&c](const std::string& url) { return c.opensMarket || url.rfind("market://", 0) != 0; });
    else
      engine::Application::SetUrlOpener(nullptr);
    menu->RateUsButtonEvent();
    EXPECT_EQ(engine::Application::openedUrls(), c.opened);
  }
  engine::Application::SetUrlOpener(nullptr);
}

}  // namespace
}  // namespace game
