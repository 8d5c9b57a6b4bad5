// The follow camera's catch-up and the boost camera's phases on the chase camera.
#include <gtest/gtest.h>

#include "engine/render_data/render_data.h"
#include "game/world/CameraFollow.h"
#include "game/world/CameraShake.h"
#include "packages/vehicle/ChaseCamera.h"
#include "tests/game/world_fixture.h"

namespace game {
namespace {

using Cameras = WorldTest;

// The camera in this scene sets only its two damping rates, so the 5 m height and the 10 m
// distance expected below are CameraFollow's defaults.
TEST_F(Cameras, FollowSnapsHeadingAndHeightOnALongFrame) {
  Load(R"({"name": "Car", "position": [0, 2, 0], "rotation": [0, 90, 0]},
    {"name": "Cam", "position": [0, 20, -50],
     "components": [{"type": "CameraFollow", "target": "/Car", "rotationDamping": 3,
                     "heightDamping": 3}]})");
  Frames(1, 1.0f / 3.0f);  // damping x frame time = 1: the whole way at once
  const engine::Transform& cam = Obj("/Cam")->transform;
  EXPECT_NEAR(cam.position().y, 2 + 5, 1e-3);
  EXPECT_NEAR(cam.position().x, -10, 1e-3) << "10 m behind a car heading +x";
  EXPECT_NEAR(cam.position().z, 0, 1e-3);

  // A short frame closes only part of the way.
  Obj("/Car")->transform.SetPosition({0, 12, 0});
  // The wanted height is now 12 + 5 = 17 and the camera is at 7. Damping 3 x 0.1 s closes 0.3 of
  // that 10 m gap, which gives 10.
  Frames(1, 0.1f);
  EXPECT_NEAR(cam.position().y, 7 + (17 - 7) * 0.3f, 1e-3);
}

const char* kRig = R"({"name": "Chase", "components": [{"type": "ChaseCamera", "distance": %s}],
  "children": [{"name": "Shake", "components": [{"type": "CameraShake", "enabled": false,
                 "nosEffect": "/Nos", "restDistance": %s}],
     "children": [{"name": "Air", "active": false, "components": [{"type": "ParticleSystem"}]}]}]},
  {"name": "Nos", "active": false})";

// A chase camera at `distance`; the boost's resting distance 0 takes the camera's own.
std::string Rig(const char* distance, const char* rest = "0") {
  char buf[1024];
  std::snprintf(buf, sizeof buf, kRig, distance, rest);
  return buf;
}

TEST_F(Cameras, BoostPullsBackThenReturnsThenSwitchesOff) {
  Load(Rig("6"));
  Frames(1);
  auto* shake = Get<CameraShake>("/Chase/Shake");
  auto* chase = Get<vehicle::ChaseCamera>("/Chase");
  shake->SetEnabled(true);
  // No frame runs between the enabling and these checks, so the effects have to start inside
  // SetEnabled itself.
  EXPECT_TRUE(Obj("/Nos")->activeSelf());
  EXPECT_TRUE(Obj("/Chase/Shake/Air")->activeSelf());
  EXPECT_TRUE(Get<engine::ParticleSystem>("/Chase/Shake/Air")->isPlaying());
  // Ten frames of 0.05 s add 0.15 m each: 6 + 1.5 = 7.5. The tolerance is under half a step, so
  // one frame too many or too few fails.
  Seconds(0.5f, 0.05f);
  EXPECT_NEAR(chase->distance, 7.5f, 0.06f) << "3 m a second while below 8";
  Seconds(1.0f, 0.05f);
  EXPECT_NEAR(chase->distance, 8.0f, 0.16f) << "stops at 8, one step over at most";
  // A second enabling during the boost changes nothing.
  shake->SetEnabled(true);
  // 0.5 + 1.0 + 2.6 = 4.1 s since the first enabling. Had the second one restarted the boost, the
  // effects would still be on.
  Seconds(2.6f, 0.05f);  // the 4 s boost is over
  EXPECT_FALSE(Obj("/Nos")->activeSelf());
  EXPECT_FALSE(Obj("/Chase/Shake/Air")->activeSelf());
  EXPECT_TRUE(shake->enabled());
  Seconds(1.6f, 0.05f);
  EXPECT_FALSE(shake->enabled()) << "1.5 s after the return began";
  EXPECT_FALSE(shake->isOnce);
  // A return step is 6 x 0.05 = 0.3 m, so the last one can end that far below 6.
  EXPECT_NEAR(chase->distance, 6.0f, 0.31f) << "back at 6 m at 6 m a second";
}

TEST_F(Cameras, BoostLeavesDistancesOutsideSixToEightAlone) {
  Load(Rig("9", "6"));
  Frames(1);
  auto* chase = Get<vehicle::ChaseCamera>("/Chase");
  Get<CameraShake>("/Chase/Shake")->SetEnabled(true);
  Seconds(3.9f, 0.05f);
  EXPECT_FLOAT_EQ(chase->distance, 9) << "at or above 8 it does not grow during the boost";
  Seconds(0.2f, 0.05f);
  chase->distance = 5;  // at or below 6 during the return
  Seconds(1, 0.05f);
  EXPECT_FLOAT_EQ(chase->distance, 5) << "it does not shrink afterwards";
}

// The drive camera rests 14 m behind: the same pull-back scaled to it, out to 18.7 m and back to
// 14 m, boost after boost.
TEST_F(Cameras, BoostPullBackScalesToTheDriveCameraDistance) {
  Load(Rig("14"));
  Frames(1);
  auto* shake = Get<CameraShake>("/Chase/Shake");
  auto* chase = Get<vehicle::ChaseCamera>("/Chase");
  for (int boost = 0; boost < 2; ++boost) {
    SCOPED_TRACE(boost);
    // The return may end up to one frame's step short of 14 m, as the drawn one does of 6 m.
    const float start = chase->distance;
    EXPECT_NEAR(start, 14, 0.75f);
    shake->SetEnabled(true);
    struct Phase {
      float seconds;  // run for this long
      float distance;
      float tolerance;
      const char* what;
    };
    const Phase phases[] = {
        {0.5f, start + 3.5f, 0.1f, "out at 7 m a second"},
        {1.0f, 18.67f, 0.4f, "held out at 8/6 of 14 m"},
        {2.5f, 18.67f, 0.4f, "still out as the boost ends"},
        {0.5f, 14.0f, 0.75f, "back at 14 m a second"},
        {1.5f, 14.0f, 0.75f, "and resting there"},
    };
    for (const Phase& p : phases) {
      Seconds(p.seconds, 0.05f);
      EXPECT_NEAR(chase->distance, p.distance, p.tolerance) << p.what;
    }
    EXPECT_FALSE(shake->enabled());
    EXPECT_GT(chase->distance, 13.2f) << "never pulled in to the 6 m it is drawn for";
  }
}

}  // namespace
}  // namespace game
