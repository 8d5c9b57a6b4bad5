// The HUD on a desktop window: in a busy moment of a job level (parking bar filling, time-up
// banner, speedometer and pointer, a view's name) and of free drive (coins, nitrous, race), no two
// texts on screen overlap, at 1280 x 720 and at 800 x 600, nor does anything the HUD draws lie
// under the on-screen controls a mouse player sees; the driving canvas leaves those controls to the
// player's drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/touch_zones.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"
#include "game/mission/TimeController.h"
#include "game/mission/UIManagerObject.h"
#include "game/world/CameraViews.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class HudLayout : public GameplaySceneTest {
 protected:
  // More than a pixel of the two rects in common.
  static bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.x + a.w > b.x + 1 && b.x + b.w > a.x + 1 && a.y + a.h > b.y + 1 && b.y + b.h > a.y + 1;
  }
  static std::string path(const engine::GameObject* g) {
    std::string p;
    for (; g; g = g->parent()) p = "/" + g->name + p;
    return p;
  }
  // Texts drawn now: active, enabled, not empty, not see-through.
  static std::vector<std::string> Overlaps(engine::Vec2 window) {
    engine::UiLayout layout(window);
    std::vector<const engine::UiNode*> texts;
    for (const engine::UiNode& n : layout.nodes()) {
      auto* t = n.object->GetComponent<engine::Text>();
      if (!t || !t->enabled() || t->text.empty() || t->color.a <= 0.01f) continue;
      if (!n.object->activeInHierarchy() || n.screen.w <= 0 || n.screen.h <= 0) continue;
      texts.push_back(&n);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j) {
        if (Overlap(texts[i]->screen, texts[j]->screen))
          out.push_back(path(texts[i]->object) + " and " + path(texts[j]->object));
      }
    EXPECT_GT(texts.size(), 3u) << "no HUD texts found";
    return out;
  }
  // Visible texts and pictures lying under an on-screen control, of any steering type.
  static std::vector<std::string> UnderControls(engine::Vec2 window) {
    engine::UiLayout layout(window);
    const float scale = engine::UiLayout::CanvasScale({1280, 720}, window);
    std::vector<engine::UiRect> controls;
    for (int type : {0, 1, 3})
      for (const engine::UiRect& c : engine::render::TouchControlRects(window, scale, type))
        controls.push_back(c);
    std::vector<std::string> out;
    for (const engine::UiNode& n : layout.nodes()) {
      if (!n.object->activeInHierarchy() || n.screen.w <= 0 || n.screen.h <= 0) continue;
      auto* t = n.object->GetComponent<engine::Text>();
      auto* i = n.object->GetComponent<engine::Image>();
      bool text = t && t->enabled() && !t->text.empty() && t->color.a > 0.01f;
      bool picture = i && i->enabled() && i->color.a > 0.01f;
      if (!text && !picture) continue;
      // Full-screen covers (fades, dialogs' dimming) lie under everything on purpose.
      if (n.screen.w >= window.x * 0.9f && n.screen.h >= window.y * 0.9f) continue;
      for (const engine::UiRect& c : controls)
        if (Overlap(n.screen, c)) {
          out.push_back(path(n.object));
          break;
        }
    }
    return out;
  }
  // The speedometer and pointer are up in play, and a view just picked names itself.
  static void ShowGuidanceAndAViewName() {
    Obj("/DriveCamera")->GetComponent<CameraViews>()->Next();
    Frames(1);
    ASSERT_TRUE(Obj("/Canvas/HUD/Guide")->activeInHierarchy());
    ASSERT_TRUE(Obj("/Canvas/HUD/ViewName")->activeInHierarchy());
  }
  static void ExpectApart() {
    for (engine::Vec2 w : {engine::Vec2{1280, 720}, engine::Vec2{800, 600}}) {
      for (const std::string& o : Overlaps(w)) ADD_FAILURE() << w.x << " x " << w.y << ": " << o;
      for (const std::string& o : UnderControls(w))
        ADD_FAILURE() << w.x << " x " << w.y << ": under the on-screen controls: " << o;
    }
  }
};

TEST_F(HudLayout, AJobLevelWithTheParkingBarAndTheTimeUpBanner) {
  Mission(1);
  LoadGameplay();
  Seconds(10.6f);
  UIManagerObject::instance->DisableObjectivePanel();
  Seconds(1.1f);
  // A car in its slot fills the bar.
  auto* fill = Obj("/ObjectiveHandler/ParkCanvas/Bar/Fill")->GetComponent<engine::Image>();
  fill->SetFillAmount(0.3f);
  auto* clock = Obj("/GameManager")->GetComponent<TimeController>();
  clock->timeToCompleteLevel = 0.01f;
  Frames(2);
  fill->SetFillAmount(0.4f);
  Frames(1);
  ASSERT_TRUE(Obj("/Canvas/HUD/TimeUp")->activeInHierarchy());
  ASSERT_TRUE(Obj("/ObjectiveHandler/ParkCanvas/Bar")->activeInHierarchy());
  ShowGuidanceAndAViewName();
  ExpectApart();
}

TEST_F(HudLayout, FreeDriveWithCoinsNitrousAndTheRace) {
  Free();
  LoadGameplay();
  UIManagerObject::instance->DisableObjectivePanel();
  Seconds(3);
  ASSERT_TRUE(Obj("/Canvas/HUD/CoinsShow")->activeInHierarchy());
  ShowGuidanceAndAViewName();
  ExpectApart();
}

// The player draws the chosen on-screen controls over the driving canvas while a mouse or a
// finger drives. Pictures of the canvas's own would stay in a keyboard player's way, and lie
// under the drawn ones as a second set for a mouse player.
TEST_F(HudLayout, TheDrivingCanvasShowsNothingOfItsOwn) {
  Mission(2);
  LoadGameplay();
  UIManagerObject::instance->DisableObjectivePanel();
  Frames(2);
  engine::GameObject* canvas = Obj("/DriveCanvas");
  ASSERT_TRUE(canvas && canvas->activeInHierarchy());
  engine::UiLayout layout({1280, 720});
  for (const engine::UiNode& n : layout.nodes()) {
    bool under = false;
    for (const engine::GameObject* g = n.object; g; g = g->parent()) under = under || g == canvas;
    if (!under) continue;
    EXPECT_EQ(n.object->GetComponent<engine::Image>(), nullptr) << n.object->name;
    EXPECT_EQ(n.object->GetComponent<engine::Text>(), nullptr) << n.object->name;
  }
}

}  // namespace
}  // namespace game
