// Cost of the physics world: a loading scene (truck and trailer, two ramps, a deck, two cars, four
// trigger volumes) and a pile of 100 loose boxes. Figures: microseconds per fixed step (physics
// alone), microseconds per headless frame at 60 Hz (logic and physics) and how many times faster
// than real time that runs. Goal: a gameplay frame <= 50 us, i.e. >= 300x real time.
//
// The resting pile is also built in raw Bullet (same world set-up, boxes, masses and places,
// sleeping on, nothing reported) as the baseline of the engine's own step: goal within 1.5x.
// Bodies sleep as in the game, except in the never-sleeping figure.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/time.h"

#include <btBulletDynamicsCommon.h>
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/Driving.h"

namespace {

using engine::BoxCollider;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

// Counts reports so the delivery path is part of the cost.
struct Listener : engine::Component {
  int reports = 0;
  void OnTriggerEnter(engine::Collider&) override { ++reports; }
  void OnTriggerStay(engine::Collider&) override { ++reports; }
  void OnCollisionStay(const engine::Collision&) override { ++reports; }
};

BoxCollider* Box(GameObject* g, Vec3 size, Vec3 center = {}, bool trigger = false) {
  auto* c = g->AddComponent<BoxCollider>();
  c->size = size;
  c->center = center;
  c->isTrigger = trigger;
  return c;
}

GameObject* Static(const char* name, Vec3 at, Vec3 euler, Vec3 size, bool trigger = false) {
  GameObject* g = Engine::Get().CreateObject(name);
  g->transform.SetLocalPosition(at);
  g->transform.SetEulerAngles(euler);
  Box(g, size, {}, trigger);
  return g;
}

void Wheels(GameObject* car, float halfTrack, std::vector<float> axles, float radius, float mass) {
  for (float z : axles)
    for (float x : {-halfTrack, halfTrack}) {
      GameObject* w = Engine::Get().CreateObject("Wheel", car);
      w->transform.SetLocalPosition({x, 0.5f, z});
      auto* wc = w->AddComponent<engine::WheelCollider>();
      wc->radius = radius;
      wc->suspensionDistance = 0.3f;
      wc->spring = mass / float(axles.size() * 2) * 120;
      wc->damper = wc->spring * 0.12f;
    }
}

vehicle::CarController* Car(const char* name, Vec3 at, float mass, bool drive) {
  GameObject* car = Engine::Get().CreateObject(name);
  car->tag = "Player";
  car->transform.SetLocalPosition(at);
  auto* rb = car->AddComponent<engine::Rigidbody>();
  rb->mass = mass;
  rb->centerOfMass = {0, 0.3f, 0};
  Box(car, {1.8f, 0.6f, 4}, {0, 0.8f, 0});
  Wheels(car, 0.8f, {-1.3f, 1.3f}, 0.35f, mass);
  auto* c = car->AddComponent<vehicle::CarController>();
  c->playerControlled = false;
  c->SetInput({.throttle = drive ? 0.3f : 0.0f});
  car->AddComponent<Listener>();
  return c;
}

void LoadingScene() {
  Static("Road", {0, -0.5f, 0}, {}, {400, 1, 400});
  // Truck: cab and chassis as one body on six wheels, parked with its brakes on.
  GameObject* truck = Engine::Get().CreateObject("Truck");
  truck->transform.SetLocalPosition({0, 0.2f, 0});
  auto* rb = truck->AddComponent<engine::Rigidbody>();
  rb->mass = 9000;
  rb->centerOfMass = {0, 0.5f, 0};
  Box(truck, {2.4f, 0.8f, 12}, {0, 1.0f, 0});
  GameObject* cab = Engine::Get().CreateObject("Cab", truck);
  cab->transform.SetLocalPosition({0, 2.0f, 4.8f});
  Box(cab, {2.4f, 1.6f, 2.2f});
  GameObject* sensor = Engine::Get().CreateObject("TruckSensor", truck);
  Box(sensor, {2.6f, 2, 12.5f}, {0, 1.5f, 0}, true);
  Wheels(truck, 1.0f, {-4.5f, -3.2f, 4.5f}, 0.5f, 9000);
  auto* truckCar = truck->AddComponent<vehicle::CarController>();
  truckCar->playerControlled = false;
  truck->AddComponent<Listener>();
  truckCar->SetEnabled(false);  // frozen while the cars are loaded
  // Trailer: locked (kinematic) behind the truck, with its loading deck.
  GameObject* trailer = Engine::Get().CreateObject("Trailer", truck);
  trailer->transform.SetLocalPosition({0, 1.6f, -13});
  trailer->AddComponent<engine::Rigidbody>()->isKinematic = true;
  Box(trailer, {2.6f, 0.3f, 12});
  // Two ramps up to the trailer, a loading deck, and a car on each.
  Static("RampLeft", {-0.8f, 0.9f, -22.5f}, {12, 0, 0}, {0.9f, 0.2f, 8});
  Static("RampRight", {0.8f, 0.9f, -22.5f}, {12, 0, 0}, {0.9f, 0.2f, 8});
  Static("Deck", {12, 0.5f, -10}, {}, {8, 1, 14});
  Car("CarA", {0, 0.3f, -32}, 1200, true);
  Car("CarB", {12, 1.3f, -10}, 1200, false);
  // Four trigger volumes: two parking spots, a finish line and a coin.
  for (auto [name, at] : {std::pair{"park1", Vec3{0, 2.5f, -16}},
                          {"park2", Vec3{0, 2.5f, -10}},
                          {"Finish", Vec3{0, 1, 60}},
                          {"coin", Vec3{12, 2, -10}}}) {
    GameObject* t = Static(name, at, {}, {3, 2, 4}, true);
    t->tag = name;
    t->AddComponent<Listener>();
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Vec3 BoxPlace(int i) {
  return {float(i % 5) * 1.2f - 2.4f, 0.5f + float(i / 25) * 1.1f,
          float((i / 5) % 5) * 1.2f - 2.4f};
}

void Boxes(bool listeners) {
  Static("Ground", {0, -0.5f, 0}, {}, {100, 1, 100});
  for (int i = 0; i < 100; ++i) {
    GameObject* g = Engine::Get().CreateObject("Box");
    g->transform.SetLocalPosition(BoxPlace(i));
    g->AddComponent<engine::Rigidbody>()->mass = 20;
    Box(g, {1, 1, 1});
    if (listeners) g->AddComponent<Listener>();
  }
}
void LooseBoxes() {
  Boxes(true);
}
void QuietBoxes() {
  Boxes(false);
}

// The same pile in Bullet alone.
struct RawPile {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(50, 0.5f, 50)}, boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btRigidBody ground{0, nullptr, &groundShape};
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  RawPile() {
    world.setGravity(btVector3(0, -9.81f, 0));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setFriction(0.6f);
    world.addRigidBody(&ground);
    btVector3 inertia;
    boxShape.calculateLocalInertia(20, inertia);
    for (int i = 0; i < 100; ++i) {
      Vec3 p = BoxPlace(i);
      motions.push_back(std::make_unique<btDefaultMotionState>(
          btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
      btRigidBody::btRigidBodyConstructionInfo info(20, motions.back().get(), &boxShape, inertia);
      info.m_friction = 0.6f;
      info.m_angularDamping = 1.0f - std::exp(-0.05f);
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
  }
  ~RawPile() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&ground);
  }
  void Step() {
    world.stepSimulation(engine::Time::fixedDeltaTime, 0, engine::Time::fixedDeltaTime);
  }
  int Sleeping() const {
    int n = 0;
    for (auto& b : bodies) n += b->isActive() ? 0 : 1;
    return n;
  }
};

int Sleeping();

// The resting pile in the engine and in raw Bullet side by side, each settled until asleep
// (6 s and 300 steps), then timed in short turns, one world after the other, so both see the
// same machine load. Microseconds per step, medians over all turns.
struct Resting {
  double engineUs, rawUs;
  int engineSleeping, rawSleeping;
};

Resting MeasureResting(const std::function<void()>& build, int samples) {
  constexpr int kTurns = 15, kSteps = 100;
  std::vector<double> eng, raw;
  Resting r{};
  for (int s = 0; s < samples; ++s) {
    engine::ResetAll();
    build();
    for (int i = 0; i < 360; ++i) Engine::Get().Tick(1 / 60.f);
    RawPile pile;
    for (int i = 0; i < 300; ++i) pile.Step();
    for (int turn = 0; turn < kTurns; ++turn) {
      auto t0 = Clock::now();
      for (int i = 0; i < kSteps; ++i) engine::Physics::Simulate(engine::Time::fixedDeltaTime);
      auto t1 = Clock::now();
      for (int i = 0; i < kSteps; ++i) pile.Step();
      auto t2 = Clock::now();
      eng.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kSteps);
      raw.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / kSteps);
    }
    r.engineSleeping = Sleeping();
    r.rawSleeping = pile.Sleeping();
  }
  r.engineUs = Median(eng);
  r.rawUs = Median(raw);
  return r;
}

struct Result {
  double stepUs, frameUs;
};

int Sleeping() {
  int n = 0;
  for (auto* rb : Engine::Get().FindObjectsOfType<engine::Rigidbody>())
    n += rb->IsSleeping() ? 1 : 0;
  return n;
}

// Builds the scene afresh for each sample; times `steps` fixed steps after `settleFrames` frames
// at 60 Hz, then `frames` whole frames.
Result Measure(const std::function<void()>& build, int samples, int steps, int frames,
               int settleFrames = 120, bool sleeping = true) {
  std::vector<double> stepUs, frameUs;
  for (int s = 0; s < samples; ++s) {
    engine::ResetAll();
    engine::Physics::SetSleeping(sleeping);
    build();
    for (int i = 0; i < settleFrames; ++i) Engine::Get().Tick(1 / 60.f);
    auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) engine::Physics::Simulate(engine::Time::fixedDeltaTime);
    auto t1 = Clock::now();
    for (int i = 0; i < frames; ++i) Engine::Get().Tick(1 / 60.f);
    auto t2 = Clock::now();
    stepUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / steps);
    frameUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / frames);
  }
  return {Median(stepUs), Median(frameUs)};
}

}  // namespace

// With the argument "resting" only the resting pile runs, for profiling it.
int main(int argc, char** argv) {
  const double frame60 = 1e6 / 60.0;
  bool restingOnly = argc > 1 && std::string(argv[1]) == "resting";
  Resting resting = MeasureResting(QuietBoxes, restingOnly ? 20 : 5);
  std::printf("resting pile: %d of 100 asleep in the engine, %d in raw Bullet\n",
              resting.engineSleeping, resting.rawSleeping);
  std::printf("resting_boxes_raw_bullet_step: %.2f us\n", resting.rawUs);
  std::printf("resting_boxes_step: %.2f us\n", resting.engineUs);
  std::printf("resting_boxes_step_ratio_to_raw_bullet: %.2f x\n", resting.engineUs / resting.rawUs);
  if (restingOnly) {
    engine::ResetAll();
    return 0;
  }
  Resting reported = MeasureResting(LooseBoxes, 5);
  std::printf("resting_boxes_with_listeners_raw_bullet_step: %.2f us\n", reported.rawUs);
  std::printf("resting_boxes_with_listeners_step: %.2f us\n", reported.engineUs);
  std::printf("resting_boxes_with_listeners_ratio_to_raw_bullet: %.2f x\n",
              reported.engineUs / reported.rawUs);
  Result restingAwake = Measure(QuietBoxes, 5, 300, 300, 360, false);
  std::printf("resting_boxes_never_sleeping_step: %.2f us\n", restingAwake.stepUs);
  Result loading = Measure(LoadingScene, 7, 600, 600);
  Result boxes = Measure(LooseBoxes, 5, 300, 300);
  std::printf("loose_boxes_bodies: %d count\n", engine::Physics::stats().bodies);
  std::printf("loading_scene_step: %.2f us\n", loading.stepUs);
  std::printf("loading_scene_frame: %.2f us\n", loading.frameUs);
  std::printf("loading_scene_realtime_ratio: %.0f x\n", frame60 / loading.frameUs);
  std::printf("loose_boxes_step: %.2f us\n", boxes.stepUs);
  std::printf("loose_boxes_frame: %.2f us\n", boxes.frameUs);
  std::printf("loose_boxes_realtime_ratio: %.0f x\n", frame60 / boxes.frameUs);
  engine::ResetAll();
  return 0;
}
