// Tyre meshes follow their wheels: front tyres turn with the steering, every tyre rolls about its
// axle while the car moves and rides the suspension; a switched-off wheel leaves its tyre alone.
#include "packages/vehicle/WheelVisual.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/Driving.h"
#include "tests/packages/car_fixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

constexpr float kPi = 3.14159265f;

struct Tyre {
  engine::WheelCollider* wheel;
  GameObject* mesh;
};

class WheelVisualTest : public cartest::CarTest {
 protected:
  // A car on a road, facing +z, its tyres laid on their sides as the prefabs have them; front
  // tyres first.
  void Build() {
    cartest::FlatGround("Road", 400);
    std::vector<engine::WheelCollider*> wheels;
    car = cartest::BuildTestCar({.at = {0, 0.2f, 0}, .lowCentre = false, .frontFirst = true},
                                &wheels);
    for (engine::WheelCollider* wc : wheels) {
      GameObject* mesh = Engine::Get().CreateObject("Tyre", wc->gameObject());
      auto* v = mesh->AddComponent<vehicle::WheelVisual>();
      v->wheel = engine::Ref<engine::WheelCollider>(wc);
      v->meshRotation = {0, 0, 90};
      tyres.push_back({wc, mesh});
    }
    car->AddComponent<vehicle::CarController>();
    Frames(60);
  }
  // In the car's frame: the tyre's axle (the cylinder's axis) and a mark on its rim.
  Vec3 Axle(const Tyre& t) const { return InCar(t.mesh->transform.rotation() * Vec3{0, 1, 0}); }
  Vec3 Rim(const Tyre& t) const { return InCar(t.mesh->transform.rotation() * Vec3{1, 0, 0}); }
  Vec3 InCar(Vec3 world) const { return engine::Inverse(car->transform.rotation()) * world; }

  GameObject* car = nullptr;
  std::vector<Tyre> tyres;
};

TEST_F(WheelVisualTest, FrontTyresSteerAndEveryTyreRollsAndRidesItsSpring) {
  Build();
  for (const Tyre& t : tyres) {
    Vec3 pose;
    Quat q;
    t.wheel->GetWorldPose(pose, q);
    EXPECT_LT(engine::Distance(t.mesh->transform.position(), pose), 1e-3f);
    float drop = t.wheel->transform().position().y - t.mesh->transform.position().y;
    EXPECT_GT(drop, 0.01f);  // settled on the spring: below the wheel, above full travel
    EXPECT_LT(drop, 0.29f);
    EXPECT_NEAR(std::fabs(Axle(t).x), 1, 1e-3f);  // standing still and straight
  }

  vehicle::HoldDriveInput({.throttle = 0.6f, .steer = 1});
  Frames(30);
  std::vector<Vec3> rims;
  for (const Tyre& t : tyres) rims.push_back(Rim(t));
  Frames(5);
  for (size_t i = 0; i < tyres.size(); ++i) {
    SCOPED_TRACE(i < 2 ? "front tyre" : "rear tyre");
    const Tyre& t = tyres[i];
    // How far the axle has turned about the car's up axis from straight across.
    float turned = std::asin(std::clamp(Axle(t).z, -1.0f, 1.0f)) * 180 / kPi;
    if (i < 2) {
      ASSERT_GT(t.wheel->steerAngle, 10);
      EXPECT_NEAR(turned, t.wheel->steerAngle, 0.5f);
    } else {
      EXPECT_NEAR(turned, 0, 0.5f);
    }
    EXPECT_NEAR(Axle(t).y, 0, 0.02f);                     // the axle stays level
    EXPECT_GT(engine::Distance(Rim(t), rims[i]), 0.05f);  // rolled on in five frames
  }
}

TEST_F(WheelVisualTest, ASwitchedOffWheelLeavesItsTyreWhereItWas) {
  Build();
  const Tyre& t = tyres[0];
  Vec3 before = t.mesh->transform.localPosition();
  t.wheel->SetEnabled(false);  // now reads fully extended
  Frames(10);
  EXPECT_LT(engine::Distance(t.mesh->transform.localPosition(), before), 1e-4f);
}

}  // namespace
