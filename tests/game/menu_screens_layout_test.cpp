// The menu scene's screens at 800 x 600, 1280 x 720 and 1920 x 1080: every control that keys and
// the gamepad reach has its whole focus frame inside the window (the truck screen's ">" once sat
// flush with the right edge, its frame cut off), and the loading screen is drawn over everything,
// a notice from an earlier press included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_theme.h"
#include "engine/ui/widgets.h"
#include "game/frontend/DogSelectionManager.h"
#include "game/frontend/MenuNotice.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

// Drives the menu scene through its screens with real button presses and manager calls, then
// measures each one by building a UiLayout per window size. Screens are opened one after another
// in a single run, so each dialog has to be closed before the next opens, because Check looks only
// at the topmost screen. The second test uses the layout's node order instead, where a later node
// is drawn over an earlier one.
const engine::Vec2 kWindows[] = {{800, 600}, {1280, 720}, {1920, 1080}};

// Walks from the object up to its root, putting each name in front, so a failure names the full
// path. Null gives an empty string.
std::string PathOf(const engine::GameObject* g) {
  std::string p;
  for (; g; g = g->parent()) p = "/" + g->name + p;
  return p;
}

class MenuScreensLayout : public GameplaySceneTest {
 protected:
  // The base SetUp empties the store, so "policy" has to be written after it, and before the load
  // so that the scene's components find it when they start.
  void SetUp() override {
    GameplaySceneTest::SetUp();
    engine::Store::Get().SetInt("policy", 1);
    ASSERT_TRUE(engine::SceneManager::LoadImmediately(1)) << engine::SceneManager::lastError();
    Seconds(1);
  }
  // Shows a screen, lets its opening transition end, and checks the top screen's controls.
  void Check(const std::string& screen) {
    Seconds(1);
    const engine::UiTheme& theme = engine::CurrentUiTheme();
    for (engine::Vec2 w : kWindows) {
      engine::UiLayout layout(w);
      engine::UiScreen* top = engine::UiFocus::TopScreen(layout);
      // A fatal assertion leaves only Check, so the calling test still goes on to its next screen.
      ASSERT_TRUE(top) << screen;
      auto widgets = engine::UiFocus::Widgets(layout, *top);
      // Without this, a screen with no reachable control would pass with nothing measured.
      EXPECT_FALSE(widgets.empty()) << screen;
      for (const engine::UiNode* n : widgets) {
        // As the renderer draws the frame: gap and width outside the widget, 2 px at least each.
        float out =
            std::max(2.0f, theme.focusGap * n->scale) + std::max(2.0f, theme.focusWidth * n->scale);
        const engine::UiRect& r = n->screen;
        // Touching the window's edge still counts as inside. With the least margin of 4 px, a
        // widget ending at x = 1276 of 1280 passes and one ending at 1277 fails.
        bool inside =
            r.x - out >= 0 && r.y - out >= 0 && r.x + r.w + out <= w.x && r.y + r.h + out <= w.y;
        EXPECT_TRUE(inside) << screen << " at " << w.x << " x " << w.y << ": " << PathOf(n->object)
                            << " frame " << r.x - out << ".." << r.x + r.w + out << " x "
                            << r.y - out << ".." << r.y + r.h + out;
      }
    }
  }
};

TEST_F(MenuScreensLayout, EveryControlsFocusFrameStaysInsideTheWindow) {
  Check("main menu");
  Obj("/Overlays/PrivacyDialog")->SetActive(true);
  Check("privacy notice");
  Obj("/Overlays/PrivacyDialog")->SetActive(false);
  Obj("/MenuCanvas/Main/Settings")->GetComponent<engine::Button>()->Press();
  Check("settings");
  Obj("/MenuCanvas/SettingsPanel/Window/Keys")->GetComponent<engine::Button>()->Press();
  Check("controls page");
  Obj("/MenuCanvas/ControlsPage/Window/Back")->GetComponent<engine::Button>()->Press();
  Obj("/MenuCanvas/SettingsPanel/Window/Back")->GetComponent<engine::Button>()->Press();
  Obj("/MenuCanvas/Main/Exit")->GetComponent<engine::Button>()->Press();
  Check("exit dialog");
  Obj("/MenuCanvas/ExitDialog/Window/No")->GetComponent<engine::Button>()->Press();
  Obj("/MenuCanvas/Main/FreeCoins")->GetComponent<engine::Button>()->Press();
  Check("coin offers");
  Obj("/Overlays/Offers/Window/Close")->GetComponent<engine::Button>()->Press();
  Obj("/MenuCanvas/OtherGames")->GetComponent<engine::Button>()->Press();
  Check("featured game");
  Obj("/Overlays/MoreGamesPage/Window/Close")->GetComponent<engine::Button>()->Press();

  auto* dogs = Obj("/DogCanvas")->GetComponent<DogSelectionManager>();
  dogs->RedirectToDogSelection();
  Check("trucks, the first");
  dogs->OnNextPressed();
  Check("trucks, a locked one between the first and the last");
  // The fixture's emptied store holds no saved coins to pay with, so the press brings up the
  // refusal, which OffNoCash closes before the browsing goes on.
  Obj("/DogCanvas/Panels/Panel1/Lock/Unlock")->GetComponent<engine::Button>()->Press();
  Check("not enough coins");
  dogs->OffNoCash();
  // With the single step above this makes eight, from the first truck to the ninth.
  for (int i = 0; i < 7; ++i) dogs->OnNextPressed();
  Check("trucks, the last");
  dogs->Ps_PlayEvent();
  Check("modes");
  for (const char* grid : {"Normal", "Snow", "Desert"}) {
    Obj("/LevelCanvas/Modes")->SetActive(false);
    // Switches on one grid and the other two off, without going through the mode buttons. The
    // comparison with a std::string compares text, not pointers.
    for (const char* g : {"Normal", "Snow", "Desert"})
      Obj(std::string("/LevelCanvas/") + g)->SetActive(g == std::string(grid));
    Check(std::string("levels, ") + grid);
  }
}

TEST_F(MenuScreensLayout, TheLoadingScreenCoversANoticeFromAnEarlierPress) {
  auto* dogs = Obj("/DogCanvas")->GetComponent<DogSelectionManager>();
  dogs->RedirectToDogSelection();
  dogs->Ps_PlayEvent();
  Frames(2);
  Obj("/LevelCanvas/Modes/Snow/Lock")->GetComponent<engine::Button>()->Press();
  Frames(2);
  // Without a visible notice there would be nothing for the loading screen to cover, and the test
  // would prove nothing.
  ASSERT_TRUE(Obj("/Overlays/Notice")->activeInHierarchy());
  // No frame runs after this press, so the loading screen must be up by the time Press returns.
  Obj("/LevelCanvas/Modes/Free")->GetComponent<engine::Button>()->Press();
  const engine::GameObject* loading = Obj("/Overlays/Loading");
  ASSERT_TRUE(loading->activeInHierarchy());
  for (engine::Vec2 w : kWindows) {
    engine::UiLayout layout(w);
    const auto& nodes = layout.nodes();
    size_t at = 0;
    while (at < nodes.size() && nodes[at].object != loading) ++at;
    // The search stops at the node count when the loading screen is not in the layout.
    ASSERT_LT(at, nodes.size());
    // Past the loading screen's own objects, nothing drawn shows.
    size_t past = at + 1;
    while (past < nodes.size() && nodes[past].depth > nodes[at].depth) ++past;
    // Descendants follow their parent at greater depth: if the loading screen has depth 1, the
    // first later node of depth 1 or 0 starts this range.
    for (size_t i = past; i < nodes.size(); ++i) {
      const engine::GameObject* g = nodes[i].object;
      if (!g->activeInHierarchy()) continue;
      auto* img = g->GetComponent<engine::Image>();
      auto* text = g->GetComponent<engine::Text>();
      bool shows = (img && img->enabled() && img->color.a > 0.01f) ||
                   (text && text->enabled() && !text->text.empty() && text->color.a > 0.01f);
      EXPECT_FALSE(shows) << PathOf(g) << " is drawn over the loading screen at " << w.x << " x "
                          << w.y;
    }
  }
}

}  // namespace
}  // namespace game
