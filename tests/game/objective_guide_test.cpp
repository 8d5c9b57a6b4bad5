// The HUD's guidance on the shipped levels: off in the intro and under a dialog, pointing a job
// car to its open slot (which glows while that car is driven) and the truck to the finish line,
// and the speedometer's text.
#include <gtest/gtest.h>

#include "engine/render_data/render_data.h"
#include "engine/ui/widgets.h"
#include "game/mission/UIManagerObject.h"
#include "game/world/ObjectiveGuide.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class ObjectiveGuideTest : public GameplaySceneTest {
 protected:
  static std::string Distance() {
    return Obj("/Canvas/HUD/Guide/Distance")->GetComponent<engine::Text>()->text;
  }
};

TEST_F(ObjectiveGuideTest, SpeedometerText) {
  struct Case {
    float kmh, forward;
    int gear;
    const char* text;
  } cases[] = {{42.4f, 11.7f, 2, "42 km/h  3"}, {0, 0, 0, "0 km/h  1"}, {8, -2.2f, 0, "8 km/h  R"}};
  for (const Case& c : cases)
    EXPECT_EQ(ObjectiveGuide::SpeedText(c.kmh, c.forward, c.gear), c.text);
}

TEST_F(ObjectiveGuideTest, OffInTheIntroThenPointsTheCarToItsGlowingSlot) {
  Mission(1);
  LoadGameplay();
  Seconds(5);
  EXPECT_FALSE(Obj("/Canvas/HUD/Guide")->activeInHierarchy()) << "the intro";
  EXPECT_FALSE(Obj("/Guidance/Arrow")->activeInHierarchy());
  Seconds(5.6f);
  UIManagerObject::instance->DisableObjectivePanel();
  Seconds(1);
  ASSERT_TRUE(Obj("/Canvas/HUD/Guide")->activeInHierarchy());
  EXPECT_TRUE(Obj("/Guidance/Arrow")->activeInHierarchy());
  EXPECT_EQ(Distance().rfind("SLOT  ", 0), 0u) << Distance();
  auto* marker = Obj("/Levels/Level01/Jobs/Load/Slot1")->GetComponent<engine::MeshRenderer>();
  const auto plain = engine::Assets::Get().material("SlotMarker");
  ASSERT_TRUE(marker && plain);
  EXPECT_NE(marker->material, plain) << "the slot to park in glows";

  // Under a dialog it is all off and the slot is plain again.
  UIManagerObject::instance->ShowPauseMenu();
  Frames(2);
  EXPECT_FALSE(Obj("/Canvas/HUD/Guide")->activeInHierarchy());
  EXPECT_FALSE(Obj("/Guidance/Arrow")->activeInHierarchy());
  EXPECT_EQ(marker->material, plain);
}

TEST_F(ObjectiveGuideTest, TheTruckIsPointedToTheFinish) {
  Mission(2);
  LoadGameplay();
  UIManagerObject::instance->DisableObjectivePanel();
  Seconds(1);
  ASSERT_TRUE(Obj("/Canvas/HUD/Guide")->activeInHierarchy());
  EXPECT_EQ(Distance().rfind("FINISH  ", 0), 0u) << Distance();
  EXPECT_NE(Obj("/Canvas/HUD/Guide/Speed")->GetComponent<engine::Text>()->text.find("km/h"),
            std::string::npos);
}

}  // namespace
}  // namespace game
