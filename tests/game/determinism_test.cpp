// The same inputs give the same game: a level driven twice from a fresh load ends in the same
// state, hashed over every object's pose and the values the game stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/input.h"
#include "engine/ui/widgets.h"
#include "packages/vehicle/DriveAxes.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

uint64_t Mix(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;  // FNV-1a
  return h;
}

uint64_t StateHash() {
  uint64_t h = 14695981039346656037ull;
  engine::Engine::Get().VisitObjects([&](engine::GameObject& g) {
    if (!g.activeInHierarchy()) return;
    engine::Vec3 p = g.transform.position();
    engine::Quat q = g.transform.rotation();
    h = Mix(h, g.name.data(), g.name.size());
    h = Mix(h, &p, sizeof p);
    h = Mix(h, &q, sizeof q);
  });
  auto& s = engine::Store::Get();
  for (const char* key : {"COINSEARNED", "LEVEL", "UNLOCKLEVEL"}) {
    int v = s.GetInt(key, -1);
    h = Mix(h, &v, sizeof v);
  }
  return h;
}

class DeterminismTest : public GameplaySceneTest {
 protected:
  // Level 2 from a fresh load: through the statement, then a drive with throttle and steering.
  uint64_t DriveLevelTwo() {
    engine::ResetAll();
    engine::Store::Get().DeleteAll();
    Mission(2);
    LoadGameplay();
    engine::Vec3 start = Obj("/Players/Truck0")->transform.position();
    Seconds(12);
    if (auto* ok = Obj("/Canvas/ObjectivePanel/Window/OkButton"))
      if (auto* b = ok->GetComponent<engine::Button>()) b->Press();
    engine::Input::SetAxis(vehicle::axis::kThrottle, 1);
    Seconds(3);
    engine::Input::SetAxis(vehicle::axis::kSteer, 0.4f);
    Seconds(2);
    engine::Input::SetAxis(vehicle::axis::kSteer, 0);
    engine::Input::SetAxis(vehicle::axis::kThrottle, 0);
    engine::Input::SetAxis(vehicle::axis::kBrake, 1);
    Seconds(1);
    engine::Input::SetAxis(vehicle::axis::kBrake, 0);
    EXPECT_GT(engine::Distance(start, Obj("/Players/Truck0")->transform.position()), 5.0f)
        << "the truck must really drive, or the comparison shows nothing";
    return StateHash();
  }
};

TEST_F(DeterminismTest, ALevelDrivenTwiceEndsInTheSameState) {
  uint64_t first = DriveLevelTwo();
  uint64_t second = DriveLevelTwo();
  EXPECT_EQ(first, second);
  // The hash is not blind: moving one object changes it.
  Obj("/Players/Truck0")->transform.Translate({0, 0, 0.001f});
  EXPECT_NE(StateHash(), second);
}

}  // namespace
}  // namespace game
