// The computer driver: follows a path through bends at a planned speed, stops at the end, drives
// a path backwards, laps a loop, holds the car still when told to stop, and glides without the
// physics while the player is far away, its tyres still rolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_collider.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/AiDriver.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/Driving.h"
#include "packages/vehicle/WheelVisual.h"
#include "tests/packages/car_fixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using vehicle::AiDriver;
using vehicle::CarController;

class AiDriverTest : public cartest::CarTest {
 protected:
  static void Ground() { cartest::FlatGround("Road", 600); }

  // The 1.2 t test car, driven by an AiDriver.
  static AiDriver* Car(Vec3 at, float yaw = 0, bool rearSteer = false) {
    GameObject* car = cartest::BuildTestCar({.at = at, .yaw = yaw});
    auto* c = car->AddComponent<CarController>();
    c->playerControlled = false;
    c->rearSteer = rearSteer;
    return car->AddComponent<AiDriver>();
  }

  struct Run {
    float maxOff = 0;          // farthest the car strayed from the path, m
    float maxSpeed = 0;        // km/h
    // Kept as a minimum, so it starts huge; a run too short to be sampled leaves it there and
    // fails the upper limit.
    float cornerSpeed = 1e9f;  // slowest planned speed on the way, km/h
    int steps = 0;
  };
  // Drives until the driver says it is there (or `seconds` run out), then 2 s more.
  static Run DriveOut(AiDriver* d, float seconds) {
    Run r;
    CarController* car = d->gameObject()->GetComponent<CarController>();
    for (int i = 0; i < int(seconds * 60) && !d->arrived(); ++i) {
      Frames(1);
      ++r.steps;
      r.maxOff = std::max(r.maxOff, std::fabs(d->driver().offTrack()));
      r.maxSpeed = std::max(r.maxSpeed, car->speed());
      // Leaves out the first two seconds and the last 40 m, where the plan may be low for pulling
      // away or for the goal. The right angle's bend lies 60 m before its goal, so it is inside
      // the window.
      if (i > 120 && d->driver().remaining() > 40)
        r.cornerSpeed = std::min(r.cornerSpeed, d->driver().plannedSpeed());
    }
    // The extra two seconds make the speed check afterwards one of staying stopped, not of passing
    // through zero.
    Frames(120);
    return r;
  }
};

TEST_F(AiDriverTest, FollowsBendsAtAPlannedSpeedAndStopsAtTheGoal) {
  struct Case {
    std::string name;
    std::vector<Vec3> path;
    float maxOff;
    bool slowsForBend;
    float cornerSpeed;  // km/h the plan must come down to before the sharpest bend
  };
  // The straight has no bend to slow for, so its limit of 46 sits just above the target speed of
  // 45.
  const std::vector<Case> cases = {
      {"straight", {{0, 0, 0}, {0, 0, 120}}, 0.3f, false, 46},
      {"right angle", {{0, 0, 0}, {0, 0, 60}, {60, 0, 60}}, 3.5f, true, 33},
      {"s-bend",
       {{0, 0, 0}, {0, 0, 30}, {15, 0, 50}, {15, 0, 80}, {0, 0, 100}, {0, 0, 130}},
       2.5f,
       true,
       38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    Ground();
    AiDriver* d = Car({0, 0.2f, -1.3f});  // rear axle on the path's first point
    d->targetSpeed = 45;
    d->SetPath(c.path);
    Run r = DriveOut(d, 60);
    ASSERT_TRUE(d->arrived()) << "stopped " << d->driver().remaining() << " m short";
    CarController* car = d->gameObject()->GetComponent<CarController>();
    Vec3 front, rear;
    car->Axles(front, rear);
    Vec3 goal = c.path.back();
    // Arrival is measured at the rear axle, not at the car's origin.
    EXPECT_LT(std::hypot(rear.x - goal.x, rear.z - goal.z), 3.0f);
    EXPECT_LT(car->speed(), 0.5f);  // and held still there
    EXPECT_LT(r.maxOff, c.maxOff);
    EXPECT_LT(r.maxSpeed, d->targetSpeed + 3);
    // A lower bound, so that creeping along the path cannot pass: 40 km/h on the straight, 25
    // where bends hold the car back.
    EXPECT_GT(r.maxSpeed, c.slowsForBend ? 25.0f : 40.0f);
    EXPECT_LT(r.cornerSpeed, c.cornerSpeed);
  }
}

TEST_F(AiDriverTest, BacksAlongAPathAndSteersARearSteeredCar) {
  for (bool rearSteer : {false, true}) {
    SCOPED_TRACE(rearSteer ? "rear steer" : "front steer");
    Clean();
    Ground();
    AiDriver* d = Car({0, 0.2f, 0}, 0, rearSteer);
    d->reverse = true;
    d->targetSpeed = 10;
    // The path runs behind a car that faces +z, then bends towards +x at z = -12.
    d->SetPath({{0, 0, 0}, {0, 0, -12}, {8, 0, -24}});
    Run r = DriveOut(d, 40);
    ASSERT_TRUE(d->arrived()) << d->driver().remaining() << " m short";
    Vec3 p = d->transform().position();
    // The bounds stop well short of the goal at (8, -24). They show that the bend was taken:
    // backing straight on would leave x near 0.
    EXPECT_GT(p.x, 4);
    EXPECT_LT(p.z, -17);
    EXPECT_LT(r.maxOff, 2.5f);
  }
}

TEST_F(AiDriverTest, LapsALoopOfWaypointObjectsAndHoldsStillWhenStopped) {
  Ground();
  // A rounded square circuit of 40 m sides, as waypoint objects in the scene.
  std::vector<Vec3> corners = {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}};
  AiDriver* d = Car({0, 0.2f, 4});
  for (size_t i = 0; i < corners.size(); ++i) {
    GameObject* w = Engine::Get().CreateObject("Waypoint" + std::to_string(i));
    w->transform.SetLocalPosition(corners[i]);
    d->waypoints.push_back(w);
  }
  d->loop = true;
  d->targetSpeed = 35;
  size_t laps = 0, last = 0;
  float maxOff = 0;
  for (int i = 0; i < 60 * 60; ++i) {
    Frames(1);
    size_t seg = d->driver().segment();
    if (seg == 0 && last == corners.size() - 1) ++laps;
    last = seg;
    if (i > 60) maxOff = std::max(maxOff, std::fabs(d->driver().offTrack()));
  }
  EXPECT_GE(laps, 3u);
  EXPECT_FALSE(d->arrived());
  EXPECT_LT(maxOff, 4);

  d->StopDriving();
  Frames(240);
  CarController* car = d->gameObject()->GetComponent<CarController>();
  EXPECT_LT(car->speed(), 0.5f);
  Vec3 at = d->transform().position();
  Frames(120);
  EXPECT_LT(engine::Distance(at, d->transform().position()), 0.05f);
  d->StartDriving();
  Frames(180);
  EXPECT_GT(car->speed(), 10);
}

TEST_F(AiDriverTest, GlidesFarFromThePlayerAndTakesThePhysicsBackNearIt) {
  Ground();
  GameObject* player = Engine::Get().CreateObject("Player");
  player->transform.SetLocalPosition({0, 0, -200});
  auto* playerCar = player->AddComponent<CarController>();
  vehicle::ActivePlayerVehicle::Set(playerCar);
  AiDriver* d = Car({0, 0.2f, 0});
  d->targetSpeed = 40;
  d->fullPhysicsRadius = 30;
  d->SetPath({{0, 0, 1.3f}, {0, 0, 600}});
  CarController* car = d->gameObject()->GetComponent<CarController>();
  auto* rb = d->gameObject()->GetComponent<engine::Rigidbody>();
  GameObject* tyre = Engine::Get().CreateObject("Tyre", d->gameObject());
  auto* visual = tyre->AddComponent<vehicle::WheelVisual>();
  visual->wheel = d->gameObject()->GetComponentsInChildren<engine::WheelCollider>()[0];
  Frames(60);  // settles on its wheels first: the glide starts from the next step
  const float rideY = d->transform().position().y;

  Frames(60 * 8);
  ASSERT_TRUE(d->gliding());
  // Its tyres keep rolling, a turn about the axle for every 2 pi r of road.
  const engine::Quat before = tyre->transform.localRotation();
  const Vec3 from = d->transform().position();
  Frames(3);
  const engine::Quat after = tyre->transform.localRotation();
  const float road = engine::Distance(from, d->transform().position());
  const float dot =
      before.x * after.x + before.y * after.y + before.z * after.z + before.w * after.w;
  const float rolled = 2 * std::acos(std::min(1.0f, std::fabs(dot))) * engine::kRad2Deg;
  EXPECT_NEAR(rolled, road / 0.35f * engine::kRad2Deg, 1) << road << " m";
  EXPECT_FALSE(rb->enabled()) << "out of the physics world while it glides";
  EXPECT_FALSE(d->gameObject()->GetComponent<engine::BoxCollider>()->enabled());
  Vec3 p = d->transform().position();
  EXPECT_GT(p.z, 40) << "it drove on along the path";
  EXPECT_NEAR(p.x, 0, 0.3f);
  EXPECT_NEAR(p.y, rideY, 0.05f) << "at its ride height";
  EXPECT_GT(car->speed(), 30) << "its speed is the glide's";
  EXPECT_LT(car->speed(), d->targetSpeed + 1);

  // The player comes up close: the car drives on its wheels again at the speed it glided at.
  const float glided = car->speed();
  player->transform.SetLocalPosition(p + Vec3{3, 0, 15});
  Frames(3);
  EXPECT_FALSE(d->gliding());
  EXPECT_TRUE(rb->enabled());
  EXPECT_NEAR(car->speed(), glided, 4);
  Frames(60);
  EXPECT_GT(car->speed(), 30);
  EXPECT_NEAR(d->transform().position().x, 0, 0.5f);
  int grounded = 0;
  for (auto* w : d->gameObject()->GetComponentsInChildren<engine::WheelCollider>())
    grounded += w->isGrounded();
  EXPECT_EQ(grounded, 4);

  // Left far behind again it glides; a car switched off meanwhile (a finish) is braked on the
  // physics instead.
  player->transform.SetLocalPosition({0, 0, -200});
  Frames(5);
  ASSERT_TRUE(d->gliding());
  car->SetEnabled(false);
  Frames(2);
  EXPECT_FALSE(d->gliding());
  EXPECT_TRUE(rb->enabled());
  Frames(60 * 6);
  EXPECT_LT(car->speed(), 1);
}

}  // namespace
