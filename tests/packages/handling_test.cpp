// The driving model's curves and the weight of what a car carries.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pivot_joint.h"
#include "engine/physics/wheel_collider.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/Handling.h"

namespace {

using vehicle::LoadGrip;
using vehicle::SlipGrip;
using vehicle::TorqueShare;

// Plain functions of their arguments, checked at the points where each curve bends or stops.
TEST(HandlingCurves, TorqueSlipAndLoad) {
  const std::vector<float> curve = {0.5f, 1.0f, 0.0f};  // 0, half and full top speed
  struct Case {
    float kmh, share;
  };
  // The points are spread evenly from 0 to top speed and joined by straight lines: 25 of 100 km/h
  // is half way from 0.5 to 1.0, so 0.75. Past the top speed the last point holds, as at 140.
  for (Case c : std::vector<Case>{{0, 0.5f}, {25, 0.75f}, {50, 1}, {75, 0.5f}, {100, 0}, {140, 0}})
    EXPECT_NEAR(TorqueShare(curve, c.kmh, 100), c.share, 1e-4f) << c.kmh;
  EXPECT_FLOAT_EQ(TorqueShare({}, 50, 100), 1);  // no curve: flat, fading over the last tenth
  // The fade runs from 90 to 100 km/h, so 95 is half way down it.
  EXPECT_NEAR(TorqueShare({}, 95, 100), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(TorqueShare({}, 120, 100), 0);
  EXPECT_FLOAT_EQ(TorqueShare({0.7f}, 10, 0), 0.7f);  // a top speed of 0 reads as 1 km/h

  // Grip is whole up to a slip of 1, then falls in a line to 0.7 at a slip of 3 and stays there. A
  // slip of 2 is half way: 1 - 0.3 / 2 = 0.85.
  EXPECT_FLOAT_EQ(SlipGrip(0.5f, 1, 3, 0.7f), 1);
  EXPECT_FLOAT_EQ(SlipGrip(-2, 1, 3, 0.7f), 0.85f);  // either way across
  EXPECT_FLOAT_EQ(SlipGrip(9, 1, 3, 0.7f), 0.7f);
  // With both limits at 3 the falling stretch has no width; a slip below it must still give full
  // grip.
  EXPECT_FLOAT_EQ(SlipGrip(2, 3, 3, 0.7f), 1);

  EXPECT_FLOAT_EQ(LoadGrip(1000, 1000, 0.15f), 1);
  EXPECT_LT(LoadGrip(2000, 1000, 0.15f), 1);  // pressed harder, grips less per newton
  EXPECT_GT(LoadGrip(500, 1000, 0.15f), 1);
  EXPECT_FLOAT_EQ(LoadGrip(2000, 1000, 0), 1);
  EXPECT_FLOAT_EQ(LoadGrip(0, 1000, 0.15f), 1);  // in the air: nothing to scale
}

// The controller writes the load into the Rigidbody itself, so the test reads mass and centre
// after a tick in three states: items hidden, items shown, and their parent hidden.
TEST(HandlingLoad, WhatACarCarriesWeighsOnItAndRaisesItsCentreOfMass) {
  engine::ResetAll();
  auto* car = engine::Engine::Get().CreateObject("Truck");
  auto* rb = car->AddComponent<engine::Rigidbody>();
  rb->mass = 6000;
  rb->centerOfMass = {0, 1, 0};
  car->AddComponent<engine::BoxCollider>()->size = {2, 1, 8};
  auto* cargo = engine::Engine::Get().CreateObject("Cargo", car);
  std::vector<engine::GameObject*> items;
  for (int i = 0; i < 2; ++i) {
    items.push_back(engine::Engine::Get().CreateObject("Item", cargo));
    items.back()->AddComponent<engine::BoxCollider>();
    items.back()->SetActive(false);
  }
  auto* c = car->AddComponent<vehicle::CarController>();
  c->load = cargo;
  // Counted per active item, so the two items add 2000.
  c->loadMass = 1000;
  c->loadHeight = 3;
  auto tick = [] { engine::Engine::Get().Tick(1 / 60.f); };
  tick();
  EXPECT_FLOAT_EQ(rb->mass, 6000);
  EXPECT_FLOAT_EQ(rb->centerOfMass.y, 1);
  for (auto* i : items) i->SetActive(true);
  tick();
  EXPECT_FLOAT_EQ(rb->mass, 8000);
  EXPECT_FLOAT_EQ(rb->centerOfMass.y, 1.5f);  // (6000 x 1 + 2000 x 3) / 8000
  cargo->SetActive(false);                    // a hidden load weighs nothing
  tick();
  // The exact unladen figures return, so the load must be worked out afresh from the car's own
  // mass and centre, not added to the last result.
  EXPECT_FLOAT_EQ(rb->mass, 6000);
  EXPECT_FLOAT_EQ(rb->centerOfMass.y, 1);
  engine::ResetAll();
}

// A truck with its cargo on a trailer: whether the trailer is locked to it (kinematic, carried
// along) or hanging on its hitch, the cargo presses on the truck's wheels once, and a hitched
// trailer's own weight comes through the hitch.
TEST(HandlingLoad, CargoOnAHitchedTrailerWeighsOnTheWheelsOnce) {
  constexpr float kTruck = 6000, kTrailer = 1500, kItem = 1000, g = 9.81f;
  for (bool hitched : {false, true}) {
    engine::ResetAll();
    auto& e = engine::Engine::Get();
    auto* ground = e.CreateObject("Ground");
    // Half the box's 1 m thickness down, which puts the road surface at y = 0.
    ground->transform.SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->size = {100, 1, 100};
    auto* truck = e.CreateObject("Truck");
    truck->transform.SetLocalPosition({0, 0.1f, 0});
    auto* rb = truck->AddComponent<engine::Rigidbody>();
    rb->mass = kTruck;
    auto* body = truck->AddComponent<engine::BoxCollider>();
    body->size = {2, 1, 6};
    body->center = {0, 1.2f, 0};
    std::vector<engine::WheelCollider*> wheels;
    for (float x : {-1.0f, 1.0f})
      for (float z : {-2.5f, 2.5f}) {
        auto* w = e.CreateObject("Wheel", truck);
        w->transform.SetLocalPosition({x, 0.5f, z});
        auto* wc = w->AddComponent<engine::WheelCollider>();
        wc->radius = 0.5f;
        wc->suspensionDistance = 0.3f;
        wc->spring = 200000;
        wc->damper = 20000;
        wheels.push_back(wc);
      }
    auto* trailer = e.CreateObject("Trailer", truck);
    // The deck's underside is at 2.1 m and the truck body's top at 1.7 m, so the two start clear
    // of each other.
    trailer->transform.SetLocalPosition({0, 2.2f, -5});
    auto* trb = trailer->AddComponent<engine::Rigidbody>();
    trb->mass = kTrailer;
    trb->isKinematic = !hitched;
    trailer->AddComponent<engine::BoxCollider>()->size = {2.5f, 0.2f, 6};
    auto* hitch = trailer->AddComponent<engine::PivotJoint>();
    hitch->connectedBody = rb;
    // The front edge of the 6 m deck, which lies at z = -2 on the truck.
    hitch->anchor = {0, 0, 3};
    auto* cargo = e.CreateObject("Cargo", trailer);
    // The items have no Rigidbody; their weight is what the controller counts through loadMass.
    for (float z : {-1.5f, 1.5f}) {
      auto* item = e.CreateObject("Item", cargo);
      item->transform.SetLocalPosition({0, 0.8f, z});
      item->AddComponent<engine::BoxCollider>()->size = {1.5f, 1.2f, 2.5f};
    }
    auto* c = truck->AddComponent<vehicle::CarController>();
    c->load = cargo;
    c->loadMass = kItem;
    // Four seconds for the suspension to settle, so that the forces read below are those of a
    // truck at rest.
    for (int i = 0; i < 240; ++i) e.Tick(1 / 60.f);
    float pressed = 0;
    for (auto* w : wheels) {
      engine::WheelHit hit;
      // A wheel off the ground adds nothing to the sum.
      if (w->GetGroundHit(hit)) pressed += hit.force;
    }
    ASSERT_EQ(hitch->holding(), hitched);
    // Locked: 6000 + 2000 = 8000 kg. Hitched: 9500 kg. Cargo counted twice would add another 2000
    // kg, far outside the 3% allowed (240 or 285 kg).
    float expected = kTruck + 2 * kItem + (hitched ? kTrailer : 0);
    EXPECT_NEAR(pressed / g, expected, expected * 0.03f) << (hitched ? "hitched" : "locked");
  }
  engine::ResetAll();
}

}  // namespace
