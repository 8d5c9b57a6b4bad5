// The edge of the world in free drive: a truck that has fallen below the ground anywhere on the
// map comes back on the nearest road strip, inside its edges, upright and still.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/rigidbody.h"
#include "game/mission/UIManagerObject.h"
#include "game/mission/WorldBounds.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class WorldBoundsTest : public GameplaySceneTest {};

TEST_F(WorldBoundsTest, AFallenTruckIsPutBackOnTheNearestRoad) {
  Free();
  LoadGameplay();
  UIManagerObject::instance->DisableObjectivePanel();
  engine::GameObject* truck = Obj("/Players/Truck0");
  auto* bounds = Obj("/GameManager")->GetComponent<WorldBounds>();
  ASSERT_TRUE(truck && bounds);
  struct Case {
    engine::Vec3 fellAt;
    engine::Vec3 road;  // the nearest road point, 3 m in from the strip's edges
  };
  const Case cases[] = {
      {{258, -10, -135}, {258, 0.02f, -113}},  // south of the south road
      {{300, -10, 10}, {300, 0.02f, 107}},     // inside the loop, nearer the north road
      {{600, -10, 300}, {463, 0.02f, 113}},    // far outside the fence: the north-east corner
  };
  for (const Case& c : cases) {
    truck->transform.SetPosition(c.fellAt);
    truck->transform.SetRotation(engine::FromEuler({40, 120, 10}));
    Frames(1);
    engine::Vec3 p = truck->transform.position();
    EXPECT_NEAR(p.x, c.road.x, 0.1f) << engine::ValueText(c.fellAt);
    EXPECT_NEAR(p.z, c.road.z, 0.1f) << engine::ValueText(c.fellAt);
    EXPECT_NEAR(p.y, c.road.y + bounds->resetHeight, 0.1f) << engine::ValueText(c.fellAt);
    engine::Vec3 e = truck->transform.eulerAngles();
    EXPECT_NEAR(std::fabs(std::remainder(e.x, 360.0f)), 0, 0.5f) << "upright";
    EXPECT_NEAR(std::fabs(std::remainder(e.z, 360.0f)), 0, 0.5f) << "upright";
    EXPECT_NEAR(std::fabs(std::remainder(e.y - 120, 360.0f)), 0, 0.5f) << "facing as it was";
    EXPECT_LT(engine::Length(truck->GetComponent<engine::Rigidbody>()->velocity()), 0.5f);
  }
  // It lands on its wheels and drives on.
  Seconds(3);
  EXPECT_NEAR(truck->transform.position().y, 0, 0.3f);
}

}  // namespace
}  // namespace game
