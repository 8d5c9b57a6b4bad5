// The vehicle package on the physics world: driving, disabled controllers, triggers met on the
// road, nitrous, tuning, the active player vehicle, the chase camera, sound and touch controls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render_data/terrain.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/CameraView.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/DriveAxes.h"
#include "packages/vehicle/Driving.h"
#include "packages/vehicle/TouchControls.h"
#include "tests/packages/car_fixture.h"

namespace {

using engine::BoxCollider;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using vehicle::CarController;
using vehicle::DriveInput;

struct Tuning {
  float mass = 1200;
  float motorForce = 6000;
  float topSpeed = 120;
};

class VehicleTest : public cartest::CarTest {
 protected:
  static GameObject* Ground() { return cartest::FlatGround("Road", 400); }

  // The test car, tuned and settled on the road.
  static CarController* Car(const std::string& name, Vec3 at, Tuning tune = {},
                            bool settle = true) {
    GameObject* car = cartest::BuildTestCar({.name = name, .at = at, .mass = tune.mass});
    auto* c = car->AddComponent<CarController>();
    c->motorForce = tune.motorForce;
    c->topSpeed = tune.topSpeed;
    if (settle) Seconds(1);
    return c;
  }
  static float Yaw(const CarController* c) { return c->transform().eulerAngles().y; }
};

TEST_F(VehicleTest, CarAcceleratesSteersAndStops) {
  Ground();
  CarController* car = Car("Car", {0, 0.2f, 0});
  GameObject* g = car->gameObject();
  EXPECT_NEAR(vehicle::SpeedOf(g), 0, 0.5f);

  Drive({.throttle = 1}, 3);
  float fast = vehicle::SpeedOf(g);
  Vec3 p = vehicle::PositionOf(g);
  EXPECT_GT(fast, 40);
  EXPECT_GT(p.z, 15);
  EXPECT_NEAR(p.x, 0, 0.2f);  // straight on
  EXPECT_NEAR(std::fmod(Yaw(car) + 180, 360) - 180, 0, 1);

  Drive({.throttle = 0.4f, .steer = 1}, 2);  // positive steer turns right, towards +x
  float yaw = Yaw(car);
  EXPECT_GT(yaw, 45);
  EXPECT_LT(yaw, 300);
  EXPECT_GT(vehicle::PositionOf(g).x, 3);
  EXPECT_LT(std::fabs(g->transform.eulerAngles().z - 0), 10);  // still on its wheels

  vehicle::HoldDriveInput({.brake = 1});
  int frames = 0;
  while (car->speed() > 2 && frames < 600) {
    Frames(1);
    ++frames;
  }
  EXPECT_LT(frames, 4 * 60);  // 14 kN of brakes stop 1.2 t from ~50 km/h in under 4 s
  vehicle::ReleaseDriveInput();
  Seconds(3);
  EXPECT_LT(car->speed(), 0.5f);
  Vec3 stopped = vehicle::PositionOf(g);
  Seconds(2);
  EXPECT_LT(engine::Distance(vehicle::PositionOf(g), stopped), 0.05f);

  // The brake pedal held at a standstill reverses.
  Drive({.brake = 1}, 2);
  EXPECT_LT(car->forwardSpeed(), -2);
  EXPECT_LE(car->speed(), car->reverseSpeed + 1);
}

TEST_F(VehicleTest, DisabledControllerIgnoresInputAndBrakes) {
  Ground();
  CarController* parked = Car("Parked", {0, 0.2f, 0});
  parked->SetEnabled(false);
  Vec3 at = vehicle::PositionOf(parked->gameObject());
  Drive({.throttle = 1, .steer = 1, .nitrous = true}, 3);
  EXPECT_LT(engine::Distance(vehicle::PositionOf(parked->gameObject()), at), 0.05f);
  EXPECT_LT(parked->speed(), 0.2f);

  // Disabled while rolling, it comes to a stop with the throttle still held.
  CarController* rolling = Car("Rolling", {10, 0.2f, 0});
  Drive({.throttle = 1}, 3);
  ASSERT_GT(rolling->speed(), 30);
  rolling->SetEnabled(false);
  Seconds(4);
  EXPECT_LT(rolling->speed(), 0.5f);
  for (auto* w : rolling->gameObject()->GetComponentsInChildren<engine::WheelCollider>())
    EXPECT_EQ(w->motorTorque, 0);

  // Enabled again, it drives.
  rolling->SetEnabled(true);
  Seconds(2);
  EXPECT_GT(rolling->speed(), 15);
}

TEST_F(VehicleTest, CarWithWheelsDisabledSitsOnItsBodyAndGoesNowhere) {
  Ground();
  CarController* car = Car("Car", {0, 0.2f, 0});
  for (auto* w : car->gameObject()->GetComponentsInChildren<engine::WheelCollider>())
    w->SetEnabled(false);
  Seconds(1);
  EXPECT_NEAR(car->transform().position().y, -0.5f, 0.05f);  // the box's bottom on the road
  Vec3 at = car->transform().position();
  Drive({.throttle = 1}, 2);
  EXPECT_LT(engine::Distance(car->transform().position(), at), 0.05f);
}

// Counts trigger reports and the fixed step each arrived in.
class SpotProbe : public engine::Component {
 public:
  int enters = 0, stays = 0, exits = 0;
  int64_t enterStep = -1;
  bool stayEveryStep = true;
  int64_t lastStep = -1;
  void OnTriggerEnter(engine::Collider& other) override {
    if (other.CompareTag("park")) {
      ++enters;
      lastStep = enterStep = engine::Physics::stats().steps;
    }
  }
  void OnTriggerStay(engine::Collider& other) override {
    if (!other.CompareTag("park")) return;
    int64_t step = engine::Physics::stats().steps;
    if (step != lastStep + 1) stayEveryStep = false;
    lastStep = step;
    ++stays;
  }
  void OnTriggerExit(engine::Collider&) override { ++exits; }
};

TEST_F(VehicleTest, CarDrivenIntoATriggerGetsOneEnterThenOneStayPerFixedStep) {
  Ground();
  GameObject* spot = Engine::Get().CreateObject("Spot");
  spot->tag = "park";
  spot->transform.SetLocalPosition({0, 1, 25});
  auto* box = spot->AddComponent<BoxCollider>();
  box->size = {4, 2, 8};
  box->isTrigger = true;
  CarController* car = Car("Car", {0, 0.2f, 0});
  auto* probe = car->gameObject()->AddComponent<SpotProbe>();

  vehicle::HoldDriveInput({.throttle = 0.5f});
  while (probe->enters == 0 && engine::Time::time < 20) Frames(1);
  ASSERT_EQ(probe->enters, 1);
  EXPECT_EQ(probe->stays, 0);
  vehicle::HoldDriveInput({.brake = 1});
  while (car->speed() > 1) Frames(1);
  vehicle::ReleaseDriveInput();
  ASSERT_EQ(probe->exits, 0) << "the car should stop inside the spot";

  // From the first stay on, 101 stays take exactly 101 steps.
  probe->stays = 0;
  int64_t from = engine::Physics::stats().steps;
  while (probe->stays < 101) Frames(1);
  EXPECT_EQ(engine::Physics::stats().steps - from, 101);
  EXPECT_TRUE(probe->stayEveryStep);
  EXPECT_EQ(probe->enters, 1);
}

TEST_F(VehicleTest, NitrousIsSpentForThrustAndNeverCapped) {
  Ground();
  CarController* plain = Car("Plain", {-5, 0.2f, 0});
  CarController* boosted = Car("Boosted", {5, 0.2f, 0});
  plain->playerControlled = boosted->playerControlled = false;
  plain->SetInput({.throttle = 1, .nitrous = true});  // no nitrous to spend
  boosted->SetInput({.throttle = 1, .nitrous = true});
  boosted->AddNitrous(200);
  boosted->AddNitrous(50);
  EXPECT_EQ(boosted->nitrous, 250);  // nothing caps the amount
  Seconds(2);
  EXPECT_FALSE(plain->boosting());
  EXPECT_TRUE(boosted->boosting());
  EXPECT_GT(boosted->speed(), plain->speed() + 5);
  EXPECT_NEAR(boosted->nitrous, 250 - 2 * boosted->nitrousPerSecond, 1);

  boosted->SetNitrous(1);
  Seconds(0.5f);
  EXPECT_EQ(boosted->nitrous, 0);
  EXPECT_FALSE(boosted->boosting());
  // Held without nitrous it is spent no further.
  Seconds(0.5f);
  EXPECT_EQ(boosted->nitrous, 0);
}

TEST_F(VehicleTest, TuningMakesTruckCarAndForkliftDiffer) {
  struct Case {
    const char* name;
    Tuning tune;
    float minSpeed, maxSpeed;  // km/h after 8 s at full throttle
  };
  const Case cases[] = {
      {"Car", {1200, 6000, 120}, 80, 121},
      {"Truck", {9000, 24000, 80}, 40, 81},
      {"Forklift", {2500, 9000, 14}, 12, 14.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    Ground();
    CarController* v = Car(c.name, {0, 0.2f, 0}, c.tune);
    Drive({.throttle = 1}, 8);
    EXPECT_GT(v->speed(), c.minSpeed);
    EXPECT_LT(v->speed(), c.maxSpeed);
  }
}

TEST_F(VehicleTest, ActivePlayerVehicleIsOneAtATimeAndSettable) {
  Ground();
  CarController* first = Car("First", {0, 0.2f, 0}, {}, false);
  CarController* second = Car("Second", {5, 0.2f, 0}, {}, false);
  EXPECT_EQ(vehicle::ActivePlayerVehicle::Get(), first);  // the first one enabled
  vehicle::ActivePlayerVehicle::Set(second);
  EXPECT_EQ(vehicle::ActivePlayerVehicle::Get(), second);
  engine::Destroy(second->gameObject());
  Frames(1);
  EXPECT_EQ(vehicle::ActivePlayerVehicle::Get(), nullptr);
  // A reset starts afresh: no vehicle, the default layout.
  vehicle::ActivePlayerVehicle::Set(first);
  vehicle::TouchControls::SetType(vehicle::ControlType::Joystick);
  engine::ResetAll();
  EXPECT_EQ(vehicle::ActivePlayerVehicle::Get(), nullptr);
  EXPECT_EQ(vehicle::TouchControls::type(), vehicle::ControlType::Buttons);
}

TEST_F(VehicleTest, ChaseCameraFollowsFromBehindAndAbove) {
  GameObject* target = Engine::Get().CreateObject("Truck");
  GameObject* rig = Engine::Get().CreateObject("DriveCamera");
  auto* chase = rig->AddComponent<vehicle::ChaseCamera>();
  chase->distance = 6;
  chase->height = 2.5f;
  chase->SetTarget(target);
  Frames(1);  // a new target is met at once
  Vec3 p = rig->transform.position();
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.y, 2.5f, 1e-4f);
  EXPECT_NEAR(p.z, -6, 1e-4f);
  EXPECT_GT(rig->transform.forward().z, 0.9f);  // looking at the truck

  // The truck turns to face +x and drives off: the camera swings round behind it, smoothly.
  target->transform.SetEulerAngles({0, 90, 0});
  target->transform.SetLocalPosition({10, 0, 0});
  Frames(1);
  EXPECT_GT(engine::Distance(rig->transform.position(), {4, 2.5f, 0}), 3);
  Seconds(4);
  p = rig->transform.position();
  EXPECT_NEAR(p.x, 4, 0.1f);
  EXPECT_NEAR(p.z, 0, 0.1f);

  // A longer follow distance (the boost camera's pull-back) moves it further back.
  chase->distance = 8;
  Seconds(3);
  EXPECT_NEAR(rig->transform.position().x, 2, 0.1f);

  // Paused, it holds still.
  engine::Time::timeScale = 0;
  target->transform.SetLocalPosition({30, 0, 0});
  Seconds(1);
  EXPECT_NEAR(rig->transform.position().x, 2, 0.1f);
}

// A truck whose trailer stands behind it, followed from 10 m back and 3 m up, looking 1 m above
// its origin; the camera snaps to its place (smoothing 0) so only keeping clear moves it.
struct ChaseRig {
  GameObject* truck;
  GameObject* rig;
  vehicle::ChaseCamera* chase;
  static ChaseRig Make(Vec3 at) {
    ChaseRig r;
    r.truck = Engine::Get().CreateObject("Truck");
    r.truck->transform.SetLocalPosition(at);
    auto* cab = r.truck->AddComponent<BoxCollider>();
    cab->size = {2.5f, 3, 3};
    cab->center = {0, 1.5f, 0};
    GameObject* trailer = Engine::Get().CreateObject("Trailer", r.truck);
    trailer->transform.SetLocalPosition({0, 0, -6});
    trailer->AddComponent<BoxCollider>()->size = {2.5f, 4, 8};
    r.rig = Engine::Get().CreateObject("DriveCamera");
    r.chase = r.rig->AddComponent<vehicle::ChaseCamera>();
    r.chase->distance = 10;
    r.chase->height = 3;
    r.chase->lookHeight = 1;
    r.chase->smoothing = 0;
    r.chase->SetTarget(r.truck);
    return r;
  }
  float Back() const {  // horizontal distance behind the truck
    Vec3 d = rig->transform.position() - truck->transform.position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
};

TEST_F(VehicleTest, ChaseCameraIsPulledInFrontOfWallsButNotOfWhatMoves) {
  Ground();
  ChaseRig r = ChaseRig::Make({0, 0, 0});
  struct Case {
    const char* what;
    bool trigger, dynamic;
    bool pulledIn;
  } cases[] = {
      {"a wall", false, false, true},
      {"a trigger", true, false, false},
      {"a loose crate", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* wall = Engine::Get().CreateObject("Wall");
    wall->transform.SetLocalPosition({0, 0, -7});
    auto* box = wall->AddComponent<BoxCollider>();
    box->size = {20, 8, 0.4f};
    box->center = {0, 4, 0};
    box->isTrigger = c.trigger;
    if (c.dynamic) wall->AddComponent<engine::Rigidbody>()->mass = 50;
    Frames(1);
    Vec3 p = r.rig->transform.position();
    if (c.pulledIn) {
      // Just short of the wall's face at z = -6.8, pulled in along the line from the look point
      // (2 m up over 10 m back) and risen 0.6 m for each metre it came in.
      EXPECT_GT(p.z, -6.8f + 0.1f);
      EXPECT_LT(p.z, -6.8f + 1.0f);
      EXPECT_NEAR(p.x, 0, 1e-3f);
      const float along = std::sqrt(p.z * p.z * (1 + 0.2f * 0.2f));
      const float in = std::sqrt(10.0f * 10 + 2 * 2) - along;
      EXPECT_NEAR(p.y, 1 + 0.2f * -p.z + 0.6f * in, 0.01f);
    } else {
      EXPECT_NEAR(p.z, -10, 1e-3f);
      EXPECT_NEAR(p.y, 3, 1e-3f);
    }
    Engine::Get().Destroy(wall);
    Frames(1);
    r.chase->Snap();
  }
  EXPECT_NEAR(r.rig->transform.position().z, -10, 1e-3f) << "clear, it keeps its full distance";

  // Going in is at once, coming out is eased: no jump back the frame the wall goes.
  GameObject* wall = Engine::Get().CreateObject("Wall");
  wall->transform.SetLocalPosition({0, 0, -7});
  wall->AddComponent<BoxCollider>()->size = {20, 16, 0.4f};
  Frames(1);
  const float in = r.Back();
  EXPECT_LT(in, 7);
  wall->SetActive(false);
  Frames(1);
  const float step = r.Back() - in;
  EXPECT_GT(step, 0);
  EXPECT_LT(step, 0.2f);
  Seconds(4);
  EXPECT_NEAR(r.Back(), 10, 0.05f);

  // A wall right behind the truck: the camera keeps its minimum distance along the line and
  // looks down from over the trailer (4 m high), not from inside it.
  wall->transform.SetLocalPosition({0, 0, -2});
  wall->SetActive(true);
  Frames(1);
  Vec3 p = r.rig->transform.position();
  EXPECT_GT(p.y, 4.5f);
  EXPECT_GT(p.z, -2.5f);

  // Under a roof it stays at its minimum distance rather than rise into the roof, and stands on
  // the trailer's top (2 m) there, not in it.
  GameObject* roof = Engine::Get().CreateObject("Roof");
  roof->transform.SetLocalPosition({0, 4, -3});
  roof->AddComponent<BoxCollider>()->size = {20, 0.3f, 6};
  r.chase->Snap();
  Frames(1);
  p = r.rig->transform.position();
  EXPECT_NEAR(std::hypot(p.x, p.z), std::sqrt(2.5f * 2.5f - 0.49f * 0.49f), 0.02f);
  EXPECT_NEAR(p.y, 2 + r.chase->clearance.margin, 1e-3f);

  // A roof just over the trailer's top (its underside at 2.25 m): lifted out of the load only as
  // far as the roof allows.
  roof->transform.SetLocalPosition({0, 2.4f, -3});
  r.chase->Snap();
  Frames(1);
  EXPECT_GT(r.rig->transform.position().y, 2.0f);
  EXPECT_LT(r.rig->transform.position().y, 2.25f);
}

// The views a player picks keep clear like the camera's own: out of a wall behind, out of a wall
// the nose is in (the cab view), and never inside the vehicle's own trailer or load.
TEST_F(VehicleTest, PickedViewsKeepOutOfWallsAndOfTheirOwnLoad) {
  Ground();
  ChaseRig r = ChaseRig::Make({0, 0, 0});
  GameObject* back = Engine::Get().CreateObject("WallBehind");
  back->transform.SetLocalPosition({0, 0, -12});
  back->AddComponent<BoxCollider>()->size = {30, 60, 0.4f};
  struct Case {
    vehicle::CameraView view;
    Vec3 near;  // where it stands with nothing in the way, roughly
  } cases[] = {
      {{"far", 16, 6, 0, 2, 0, false}, {0, 6, -16}},
      {{"side", 4, 4, 5, 1, 2, false}, {5, 4, -4}},
      {{"parking", 9, 27, 0, 0, -4, false}, {0, 27, -9}},
      {{"cab", -1, 2, 0, 1.5f, 20, true}, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view.name);
    r.chase->SetView(c.view);
    Frames(1);
    Vec3 p = r.rig->transform.position();
    EXPECT_GT(p.z, -11.8f + 0.3f) << "in front of the wall behind";
    if (c.near.z > -11) {
      EXPECT_NEAR(engine::Distance(p, c.near), 0, 0.05f);
    }
  }
  // The nose in a wall: the cab camera is kept behind its face.
  GameObject* front = Engine::Get().CreateObject("WallAhead");
  front->transform.SetLocalPosition({0, 0, 1.0f});
  front->AddComponent<BoxCollider>()->size = {30, 8, 0.4f};
  Frames(1);
  EXPECT_LT(r.rig->transform.position().z, 0.8f - 0.1f);
  EXPECT_GT(r.rig->transform.forward().z, 0.9f) << "looking the way the truck faces";
  Engine::Get().Destroy(front);

  // A low view that would stand in the trailer (2 m high, 6 to 2 m behind) is put on top of it.
  r.chase->SetView({"low", 6, 1, 0, 1, 0, false});
  Frames(1);
  EXPECT_GT(r.rig->transform.position().y, 2 + r.chase->clearance.margin - 1e-3f);
  // Back to the camera's own numbers.
  r.chase->ClearView();
  Frames(1);
  EXPECT_NEAR(r.Back(), 10, 1e-3f);
}

TEST_F(VehicleTest, ChaseCameraStaysAboveAHillBehindADownhillTruck) {
  // Terrain rising towards -z: the truck faces downhill (+z), the camera stands up the slope.
  struct Case {
    float slope;  // metres of rise per metre behind the truck
    bool pulledIn;
  } cases[] = {{0.25f, false}, {0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slope);
    engine::ResetAll();
    auto data = std::make_shared<engine::TerrainData>();
    data->size = {40, 40, 40};
    data->heightmapResolution = 2;
    const float high = 20 + c.slope * 20, low = 20 - c.slope * 20;  // at z = -20 and z = +20
    data->heights = {high / 40, high / 40, low / 40, low / 40};
    GameObject* land = engine::Terrain::CreateTerrainGameObject(data);
    land->transform.SetLocalPosition({-20, 0, -20});
    ChaseRig r = ChaseRig::Make({0, 20, 0});
    Frames(1);
    Vec3 p = r.rig->transform.position();
    const float ground = 20 + c.slope * -p.z;
    EXPECT_GE(p.y, ground + r.chase->clearance.groundClearance - 1e-3f);
    if (c.pulledIn) {
      EXPECT_LT(r.Back(), 4);
    } else {
      // The line to it is clear, but it stood 0.5 m over the grass: lifted to 1 m, not pulled in.
      EXPECT_NEAR(r.Back(), 10, 1e-3f);
      EXPECT_NEAR(p.y, 20 + 2.5f + 1, 1e-3f);
    }
  }
}

TEST_F(VehicleTest, EngineSoundFollowsTheCarUntilSilenced) {
  Ground();
  CarController* car = Car("Car", {0, 0.2f, 0}, {}, false);
  auto* src = car->gameObject()->AddComponent<engine::AudioSource>();
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "engine";
  clip->samples.assign(2205, 0.1f);
  src->clip = clip;
  car->engineSound = src;
  Seconds(1);
  EXPECT_TRUE(src->isPlaying());
  float idle = src->pitch;
  Drive({.throttle = 1}, 3);
  EXPECT_GT(src->pitch, idle + 0.2f);
  EXPECT_NEAR(src->volume, car->maxVolume, 1e-4f);

  // The game silences a finished car: volume to 0, audio off; the controller leaves it so.
  src->volume = 0;
  car->SetAudioEnabled(false);
  Seconds(1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->volume, 0);
}

TEST_F(VehicleTest, TouchControlsTakeTheStoredTypeWhenTheyStart) {
  struct Case {
    int stored;
    vehicle::ControlType before, after;
  };
  using vehicle::ControlType;
  const Case cases[] = {
      {0, ControlType::Tilt, ControlType::Buttons},
      {1, ControlType::Buttons, ControlType::SteeringWheel},
      {2, ControlType::Buttons, ControlType::Tilt},
      {3, ControlType::Buttons, ControlType::Joystick},
      {4, ControlType::Tilt, ControlType::Tilt},  // unknown values leave the type alone
      {-1, ControlType::SteeringWheel, ControlType::SteeringWheel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Clean();
    engine::Store::Get().SetInt("Controls", c.stored);
    vehicle::TouchControls::SetType(c.before);
    GameObject* canvas = Engine::Get().CreateObject("TouchCanvas");
    canvas->AddComponent<vehicle::TouchControls>();
    EXPECT_EQ(vehicle::TouchControls::type(), c.before);  // read when it starts, not before
    Frames(1);
    EXPECT_EQ(vehicle::TouchControls::type(), c.after);
  }
  engine::Store::Get().DeleteKey("Controls");
}

TEST_F(VehicleTest, TouchControlsMapDevicesOntoTheDrivingAxes) {
  using engine::Input;
  using vehicle::ControlType;
  engine::Store::Get().SetInt("Controls", 3);
  GameObject* canvas = Engine::Get().CreateObject("TouchCanvas");
  auto* touch = canvas->AddComponent<vehicle::TouchControls>();
  Frames(1);
  ASSERT_EQ(vehicle::TouchControls::type(), ControlType::Joystick);

  // A script's inputs stand while no device is used.
  Input::SetAxis(vehicle::axis::kThrottle, 0.7f);
  Frames(3);
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kThrottle), 0.7f);

  // Joystick: a drag from where the pointer went down.
  Input::SetMousePosition({100, 100});
  Input::SetMouseButton(0, true);
  Frames(1);
  Input::SetMousePosition({100 + 60, 100 - 120 * 0.5f});
  Frames(1);
  EXPECT_NEAR(Input::GetAxis(vehicle::axis::kSteer), 0.5f, 1e-4f);
  EXPECT_NEAR(Input::GetAxis(vehicle::axis::kBrake), 0.5f, 1e-4f);
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kThrottle), 0);
  EXPECT_NEAR(touch->stick().x, 0.5f, 1e-4f);
  Input::SetMouseButton(0, false);
  Frames(1);
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kSteer), 0);  // let go: back to rest

  // Buttons: a held key eases the steer in over 0.4 s, and it comes back quickly when let go
  // or turned the other way; throttle is all or nothing.
  vehicle::TouchControls::SetType(ControlType::Buttons);
  Input::SetAxis(vehicle::kDeviceX, -1);
  Input::SetAxis(vehicle::kDeviceY, 1);
  Frames(1);
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kThrottle), 1);
  EXPECT_NEAR(Input::GetAxis(vehicle::axis::kSteer), -2.5f / 60, 1e-4f);  // not full lock at once
  Frames(11);                                                             // 0.2 s held: half way
  EXPECT_NEAR(Input::GetAxis(vehicle::axis::kSteer), -0.5f, 1e-3f);
  Frames(12);  // 0.4 s: full lock, and it stays there
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kSteer), -1);
  Frames(30);
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kSteer), -1);
  Input::SetAxis(vehicle::kDeviceX, 1);  // the other key: back through centre at the quick rate
  Frames(7);
  EXPECT_NEAR(Input::GetAxis(vehicle::axis::kSteer), -1 + 8.0f * 7 / 60, 1e-3f);
  Input::SetAxis(vehicle::kDeviceX, 0);
  Input::SetAxis(vehicle::kDeviceY, 0);
  Frames(1);
  EXPECT_LT(std::fabs(Input::GetAxis(vehicle::axis::kSteer)), 0.1f);  // still returning
  Frames(6);  // let go: centred well inside 0.2 s, then left to others
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kSteer), 0);
  Input::SetAxis(vehicle::axis::kSteer, 0.3f);
  Frames(2);
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kSteer), 0.3f);
  // A stick moved slowly is followed as it is, not snapped to full lock.
  Input::SetAxis(vehicle::kDeviceX, 0.02f);
  Frames(1);
  Input::SetAxis(vehicle::kDeviceX, 0.04f);
  Frames(1);
  EXPECT_NEAR(Input::GetAxis(vehicle::axis::kSteer), 0.04f, 1e-4f);
  Input::SetAxis(vehicle::kDeviceX, 0);
  Frames(1);

  // Steering wheel: the keys turn the wheel over time, and it returns when let go.
  vehicle::TouchControls::SetType(ControlType::SteeringWheel);
  Input::SetAxis(vehicle::kDeviceY, 0);
  Input::SetAxis(vehicle::kDeviceX, 1);
  Frames(6);  // 0.1 s at 2.5 turns a second
  EXPECT_NEAR(Input::GetAxis(vehicle::axis::kSteer), 0.25f, 0.01f);
  Input::SetAxis(vehicle::kDeviceX, 0);
  Frames(30);
  EXPECT_EQ(touch->wheel(), 0);
  EXPECT_EQ(Input::GetAxis(vehicle::axis::kSteer), 0);
  engine::Store::Get().DeleteKey("Controls");
}

}  // namespace
