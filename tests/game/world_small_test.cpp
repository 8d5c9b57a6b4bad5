// The small scene behaviours: the star reveal's timing, the nitrous gauge, the opponent's finish
// and pick-ups, the coin spinner, the texture scrollers, the arrows and the waypoint path.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render_data/render_data.h"
#include "engine/ui/widgets.h"
#include "game/world/ArrowPointer.h"
#include "game/world/CounterUp.h"
#include "game/world/NOS_Filled.h"
#include "game/world/OpponentTrigger.h"
#include "game/world/Rotator.h"
#include "game/world/starFxController.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/CarController.h"
#include "tests/game/world_fixture.h"

namespace game {
namespace {

using Small = WorldTest;

// Loads small JSON scenes through the fixture, steps them by frames or seconds, and reads the
// resulting state back from objects found by path. Most scenes begin with values that differ from
// the expected ones, so a component that did nothing would be noticed. Trigger contacts are made
// by calling OnTriggerEnter directly, which needs no physics step. Pausing is done through the
// static engine::Time::timeScale, so a test that sets it to 0 puts it back to 1 itself.
TEST_F(Small, StarsAppearOneEveryDelay) {
  struct Case {
    int ea;
    std::vector<float> shownAt;  // seconds
    float endsAt;
  };
  const Case cases[] = {{0, {}, 0.5f}, {3, {0.5f, 1.0f, 1.5f}, 2.0f}, {2, {0.5f, 1.0f}, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ea " + std::to_string(c.ea));
    Load(R"({"name": "Panel", "components": [{"type": "starFxController", "delay": 0.5, "ea": )" +
         std::to_string(c.ea) + R"(, "starFX": ["S0", "S1", "S2"]}],
      "children": [{"name": "S0"}, {"name": "S1"}, {"name": "S2"}]})");
    auto* stars = Get<starFxController>("/Panel");
    const float dt = 1.0f / 32;  // exact in binary, so the half-second steps land on frames
    Frames(1, dt);               // started: all three hidden
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Obj("/Panel/S" + std::to_string(i))->activeSelf());
    // The starting frame counts towards the clock, so a delay of 0.5 s is over on the 16th frame
    // (16 x 1/32).
    float t = dt;
    float endedAt = -1;
    // -1 means not seen yet. Only the first frame in which a star is active is recorded, and a
    // star that stays hidden keeps its -1 for the check below.
    std::vector<float> shown(3, -1);
    // 3 s runs past the latest expected end, 2.0 s, so a star too many would still be seen.
    while (t < 3) {
      Frames(1, dt);
      t += dt;
      for (int i = 0; i < 3; ++i)
        if (shown[size_t(i)] < 0 && Obj("/Panel/S" + std::to_string(i))->activeSelf())
          shown[size_t(i)] = t;
      if (endedAt < 0 && stars->isEnd) endedAt = t;
    }
    for (size_t i = 0; i < 3; ++i) {
      if (i < c.shownAt.size())
        EXPECT_NEAR(shown[i], c.shownAt[i], 1e-4f) << "star " << i;
      else
        EXPECT_LT(shown[i], 0) << "star " << i << " stays hidden";
    }
    // The end comes one delay after the last star, at (ea + 1) x 0.5 s: 0.5 for none, 1.5 for two,
    // 2.0 for three.
    EXPECT_NEAR(endedAt, c.endsAt, 1e-4f);
    EXPECT_EQ(stars->currentEa, 0);
  }
}

TEST_F(Small, NitrousGaugeEmptiesAtStartAndFillsAtHundred) {
  // The 40 and the 0.7 are there to be cleared: the zeros read after the first frame show that
  // both the car and the bar were emptied.
  Load(R"({"name": "Car", "components": [{"type": "Rigidbody"}, {"type": "CarController",
      "nitrous": 40}]},
    {"name": "Gauge", "components": [{"type": "NOS_Filled"}],
     "children": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.7}]}]})");
  auto* car = Get<vehicle::CarController>("/Car");
  // The scene gives the gauge no reference to a car, so the active vehicle is set before the first
  // frame runs.
  vehicle::ActivePlayerVehicle::Set(car);
  Frames(1);
  EXPECT_FLOAT_EQ(car->nitrous, 0);
  EXPECT_FLOAT_EQ(Get<engine::Image>("/Gauge/Bar")->fillAmount(), 0);
  car->SetNitrous(100);
  Frames(1);
  EXPECT_FLOAT_EQ(Get<engine::Image>("/Gauge/Bar")->fillAmount(), 1);
  car->SetNitrous(250);  // nothing caps the amount; the bar stays full
  Frames(1);
  EXPECT_FLOAT_EQ(Get<engine::Image>("/Gauge/Bar")->fillAmount(), 1);
}

TEST_F(Small, OpponentStopsOnceAtTheFinishAndTakesPickups) {
  engine::LogCapture log;
  Load(R"({"name": "Rival", "components": [{"type": "Rigidbody"}, {"type": "CarController",
      "playerControlled": false}, {"type": "CounterUp"},
      {"type": "OpponentTrigger", "blueNos": "Blue", "yellowNos": "Yellow"}],
     "children": [{"name": "Blue", "active": false, "components": [{"type": "ParticleSystem"}]},
                  {"name": "Yellow", "active": false, "components": [{"type": "ParticleSystem"}]}]},
    {"name": "Finish", "tag": "Finish", "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "PickB", "tag": "blueNos", "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"name": "PickY", "tag": "yellowNos", "components": [{"type": "BoxCollider", "isTrigger": true}]})");
  // Half a second past the whole second, so the timer reads 00:02 whichever way a frame falls.
  Seconds(2.5f);
  auto* trigger = Get<OpponentTrigger>("/Rival");
  auto* car = Get<vehicle::CarController>("/Rival");
  auto* counter = Get<CounterUp>("/Rival");
  auto* finish = Get<engine::BoxCollider>("/Finish");
  trigger->OnTriggerEnter(*finish);
  EXPECT_FALSE(car->enabled());
  EXPECT_TRUE(counter->stopTimer);
  const std::string timer = counter->timer;
  EXPECT_EQ(timer, "00:02");
  // Both effects of the first finish are undone by hand; a second finish that acted again would
  // disable the car and stop the timer once more.
  car->SetEnabled(true);
  counter->stopTimer = false;
  Seconds(1.0f);
  trigger->OnTriggerEnter(*finish);
  EXPECT_TRUE(car->enabled()) << "a second finish does nothing";
  EXPECT_FALSE(counter->stopTimer);

  // The tag picks the effect: the yellow pick-up is hidden and starts the yellow particles, while
  // the blue ones stay inactive.
  trigger->OnTriggerEnter(*Get<engine::BoxCollider>("/PickY"));
  EXPECT_FALSE(Obj("/PickY")->activeSelf());
  EXPECT_TRUE(Obj("/Rival/Yellow")->activeSelf());
  EXPECT_TRUE(Get<engine::ParticleSystem>("/Rival/Yellow")->isPlaying());
  EXPECT_TRUE(log.Contains("Rival PickY"));
  EXPECT_FALSE(Obj("/Rival/Blue")->activeSelf());
}

TEST_F(Small, RotatorFlattensPitchAndRollAndSpinsByTheCurve) {
  // Held has a curve of 0, so it keeps its yaw of 45 while pitch 30 and roll 10 go to 0. Coin has
  // a flat curve of 1, which leaves the speed as its step.
  Load(R"({"name": "Held", "rotation": [30, 45, 10],
           "components": [{"type": "Rotator", "curve": 0, "speed": 5}]},
          {"name": "Coin", "components": [{"type": "Rotator", "curve": [[0, 1], [10, 1]],
           "speed": 2}]})");
  Frames(1);
  engine::Vec3 e = Obj("/Held")->transform.eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  // Ten frames with the one above: 10 x 1 x 2 = 20 degrees.
  Frames(9);
  EXPECT_NEAR(Obj("/Coin")->transform.eulerAngles().y, 20, 1e-2) << "2 degrees a frame";
}

TEST_F(Small, TexturesScrollInGameTimeAndHoldWhilePaused) {
  Load(R"({"name": "Lake", "components": [{"type": "MeshRenderer", "material": "Water"},
            {"type": "WaterAnimation", "scrollSpeed": 0.5}]},
          {"name": "Belt", "components": [{"type": "MeshRenderer", "material": "Ice"},
            {"type": "Aniamtion", "scrollSpeed": 0.25}]})");
  Seconds(2);
  // The offsets are read from the materials held by Assets, under the names the scene gives its
  // renderers.
  auto water = engine::Assets::Get().material("Water");
  auto belt = engine::Assets::Get().material("Ice");
  // Speed times game time: the water moves down y by 0.5 x 2 = 1, the belt along x by 0.25 x 2 =
  // 0.5.
  EXPECT_NEAR(water->mainTextureOffset.y, -1.0f, 0.02f);
  EXPECT_NEAR(water->mainTextureOffset.x, 0, 1e-6);
  EXPECT_NEAR(belt->mainTextureOffset.x, 0.5f, 0.01f);
  engine::Time::timeScale = 0;
  const float held = water->mainTextureOffset.y;
  Seconds(1);
  EXPECT_FLOAT_EQ(water->mainTextureOffset.y, held);
  engine::Time::timeScale = 1;
}

TEST_F(Small, ArrowWaitsTwoGameSecondsAndNeverTurnsWithoutItsTarget) {
  // The thief lies along +x from arrows that face +z, so a turn towards it is a yaw of 90.
  Load(R"({"name": "Arrow", "components": [{"type": "ArrowPointer"}]},
          {"name": "Proofless", "components": [{"type": "ArrowPointer", "isInvestigatedLevel": true}]},
          {"name": "Thief", "tag": "Enemy", "position": [10, 0, 0]})");
  engine::Time::timeScale = 0;
  Seconds(3);
  engine::Time::timeScale = 1;
  EXPECT_FALSE(Get<ArrowPointer>("/Arrow")->enemy) << "the wait holds while paused";
  // Only unpaused time counts: 1.9 s is still short of the two seconds, and the 0.3 s that follow
  // make it 2.2.
  Seconds(1.9f);
  EXPECT_NEAR(Obj("/Arrow")->transform.eulerAngles().y, 0, 1e-3);
  Seconds(0.3f);
  EXPECT_TRUE(Get<ArrowPointer>("/Arrow")->enemy);
  EXPECT_NEAR(Obj("/Arrow")->transform.eulerAngles().y, 90, 0.5f);
  // The thief is there for this arrow too, but with isInvestigatedLevel set it takes no target and
  // keeps its yaw.
  EXPECT_FALSE(Get<ArrowPointer>("/Proofless")->enemy);
  EXPECT_NEAR(Obj("/Proofless")->transform.eulerAngles().y, 0, 1e-3);
}

}  // namespace
}  // namespace game
