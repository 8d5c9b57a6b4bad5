// The HUD on a desktop window: in a busy moment of a job level (parking bar filling, time-up
// banner) and of free drive (coins, nitrous, race), no two texts on screen overlap, at 1280 x 720
// and at 800 x 600; the driving canvas leaves the on-screen controls to the player's drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"
#include "game/mission/TimeController.h"
#include "game/mission/UIManagerObject.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class HudLayout : public GameplaySceneTest {
 protected:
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
    auto path = [](const engine::GameObject* g) {
      std::string p;
      for (; g; g = g->parent()) p = "/" + g->name + p;
      return p;
    };
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const engine::UiRect &a = texts[i]->screen, &b = texts[j]->screen;
        bool apart = a.x + a.w <= b.x + 1 || b.x + b.w <= a.x + 1 || a.y + a.h <= b.y + 1 ||
                     b.y + b.h <= a.y + 1;
        if (!apart) out.push_back(path(texts[i]->object) + " and " + path(texts[j]->object));
      }
    EXPECT_GT(texts.size(), 3u) << "no HUD texts found";
    return out;
  }
  static void ExpectApart() {
    for (engine::Vec2 w : {engine::Vec2{1280, 720}, engine::Vec2{800, 600}})
      for (const std::string& o : Overlaps(w)) ADD_FAILURE() << w.x << " x " << w.y << ": " << o;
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
  ExpectApart();
}

TEST_F(HudLayout, FreeDriveWithCoinsNitrousAndTheRace) {
  Free();
  LoadGameplay();
  UIManagerObject::instance->DisableObjectivePanel();
  Seconds(3);
  ASSERT_TRUE(Obj("/Canvas/HUD/CoinsShow")->activeInHierarchy());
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
