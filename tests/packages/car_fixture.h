#pragma once
// Shared set-up for the vehicle tests: a clean world per test, a flat road, and the test car, a
// 1.8 x 4 m body on four wheels 2.6 m apart, facing +z, sprung for its mass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "packages/vehicle/Driving.h"

namespace cartest {

struct TestCar {
  std::string name = "Car";
  engine::Vec3 at;
  float yaw = 0;
  float mass = 1200;
  // The game's cars carry their weight 0.3 m up; false leaves it at the body's origin.
  bool lowCentre = true;
  bool frontFirst = false;  // make the front pair of wheels first
};

// The body and its wheels, no controller; `wheels` gets the wheels in the order they were made.
inline engine::GameObject* BuildTestCar(const TestCar& spec,
                                        std::vector<engine::WheelCollider*>* wheels = nullptr) {
  engine::Engine& e = engine::Engine::Get();
  engine::GameObject* car = e.CreateObject(spec.name);
  car->transform.SetLocalPosition(spec.at);
  car->transform.SetLocalRotation(engine::FromEuler({0, spec.yaw, 0}));
  auto* rb = car->AddComponent<engine::Rigidbody>();
  rb->mass = spec.mass;
  if (spec.lowCentre) rb->centerOfMass = {0, 0.3f, 0};
  auto* body = car->AddComponent<engine::BoxCollider>();
  body->size = {1.8f, 0.6f, 4};
  body->center = {0, 0.8f, 0};
  const float kX[2] = {-0.8f, 0.8f}, kZ[2] = {-1.3f, 1.3f};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* w = e.CreateObject(spec.name + "Wheel", car);
    // Left rear, left front, right rear, right front; or left front, right front, then the rear.
    w->transform.SetLocalPosition(spec.frontFirst ? engine::Vec3{kX[i % 2], 0.5f, kZ[1 - i / 2]}
                                                  : engine::Vec3{kX[i / 2], 0.5f, kZ[i % 2]});
    auto* wc = w->AddComponent<engine::WheelCollider>();
    wc->radius = 0.35f;
    wc->suspensionDistance = 0.3f;
    wc->spring = spec.mass * 30;
    wc->damper = spec.mass * 3.5f;
    if (wheels) wheels->push_back(wc);
  }
  return car;
}

// A flat box whose top is at y = 0.
inline engine::GameObject* FlatGround(const std::string& name, float size) {
  engine::GameObject* g = engine::Engine::Get().CreateObject(name);
  g->transform.SetLocalPosition({0, -0.5f, 0});
  g->AddComponent<engine::BoxCollider>()->size = {size, 1, size};
  return g;
}

// Every test starts from an empty world and leaves no drive input held.
class CarTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  // Also between the cases of a table.
  static void Clean() {
    vehicle::ReleaseDriveInput();
    engine::ResetAll();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Tick(1 / 60.f);
  }
  static void Seconds(float s) { Frames(int(std::lround(s * 60))); }
  static void Drive(vehicle::DriveInput in, float seconds) {
    vehicle::HoldDriveInput(in);
    Seconds(seconds);
  }
};

}  // namespace cartest
