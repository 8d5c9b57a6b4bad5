// What a driven car shows beyond its body: brake lamps while it brakes, tyre marks where it
// brakes hard, the ground kind's dust or spray behind rolling wheels (nothing on hard ground, on
// a moving deck or standing still), the nitrous flame only while boosting, and impact puffs by
// the strength of the hit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render_data/render_data.h"
#include "engine/time.h"
#include "packages/vehicle/BrakeLamp.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/Driving.h"
#include "packages/vehicle/WheelEffects.h"
#include "tests/packages/car_fixture.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vec3;
using vehicle::CarController;
using vehicle::DriveInput;

class WheelEffectsTest : public cartest::CarTest {
 protected:
  static ParticleSystem* Child(GameObject* parent, const char* name) {
    GameObject* g = Engine::Get().CreateObject(name, parent);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->maxParticles = 200;
    ps->lifetime = 3;
    return ps;
  }

  // The 1.2 t test car with lamps and effects, settled on `ground`.
  void Build(GameObject* ground, Vec3 at = {0, 0.2f, 0}) {
    car_ = cartest::BuildTestCar({.at = at});
    controller_ = car_->AddComponent<CarController>();
    controller_->nitrous = 0;

    tail_ = std::make_shared<engine::Material>();
    brake_ = std::make_shared<engine::Material>();
    GameObject* lamp = Engine::Get().CreateObject("Lamp", car_);
    lamp->AddComponent<engine::MeshRenderer>()->material = tail_;
    lamp_ = lamp->AddComponent<vehicle::BrakeLamp>();
    lamp_->brakeMaterial = brake_;

    GameObject* fx = Engine::Get().CreateObject("Effects", car_);
    marks_ = fx->AddComponent<engine::GroundMarks>();
    sand_ = Child(fx, "Sand");
    snow_ = Child(fx, "Snow");
    flame_ = Child(fx, "Flame");
    puff_ = Child(fx, "Puff");
    effects_ = car_->AddComponent<vehicle::WheelEffects>();
    effects_->surfaces = {"sand", "snow"};
    effects_->surfaceEffects = {sand_, snow_};
    effects_->marks = marks_;
    effects_->nitrousFlame = flame_;
    effects_->impactPuff = puff_;
    (void)ground;
    Seconds(1);
  }

  static GameObject* Ground(const std::string& kind) {
    GameObject* g = cartest::FlatGround("Ground", 600);
    if (!kind.empty()) {
      auto surface = std::make_shared<engine::Surface>();
      surface->kind = kind;
      g->GetComponent<engine::BoxCollider>()->surface = surface;
    }
    return g;
  }

  const engine::Material* LampShows() const {
    return lamp_->gameObject()->GetComponent<engine::MeshRenderer>()->material.get();
  }

  GameObject* car_ = nullptr;
  CarController* controller_ = nullptr;
  vehicle::BrakeLamp* lamp_ = nullptr;
  vehicle::WheelEffects* effects_ = nullptr;
  engine::GroundMarks* marks_ = nullptr;
  ParticleSystem *sand_ = nullptr, *snow_ = nullptr, *flame_ = nullptr, *puff_ = nullptr;
  std::shared_ptr<engine::Material> tail_, brake_;
};

TEST_F(WheelEffectsTest, BrakingLightsTheLampsAndHardBrakingMarksTheRoad) {
  Build(Ground(""));
  EXPECT_EQ(LampShows(), tail_.get());
  Drive({.throttle = 1}, 3);
  EXPECT_EQ(LampShows(), tail_.get()) << "not braking";
  EXPECT_TRUE(marks_->segments().empty()) << "rolling straight leaves no marks";

  Drive({.brake = 1}, 0.5f);
  EXPECT_TRUE(lamp_->lit());
  EXPECT_EQ(LampShows(), brake_.get());
  EXPECT_GT(marks_->segments().size(), 8u) << "four wheels, half a second of hard braking";
  for (int i = 0; i < 600 && controller_->forwardSpeed() > 0.2f; ++i) Seconds(1 / 60.0f);
  const size_t marked = marks_->segments().size();

  // Stopped with the pedal still held it reverses: reversing is no braking.
  Drive({.brake = 1}, 3);
  EXPECT_LT(controller_->forwardSpeed(), -1);
  EXPECT_FALSE(lamp_->lit());
  EXPECT_EQ(LampShows(), tail_.get());
  EXPECT_EQ(marks_->segments().size(), marked) << "slow reversing marks nothing";

  // A switched-off controller (a parked car) shows no brake light whatever the input.
  vehicle::HoldDriveInput({.brake = 1});
  controller_->SetEnabled(false);
  Seconds(0.2f);
  EXPECT_FALSE(lamp_->lit());
}

TEST_F(WheelEffectsTest, WheelsThrowTheGroundKindsEffectOnlyWhileRolling) {
  struct Case {
    const char* kind;
    bool sand, snow;
  };
  for (Case c : {Case{"sand", true, false}, Case{"snow", false, true}, Case{"", false, false},
                 Case{"gravel", false, false}}) {
    SCOPED_TRACE(c.kind);
    engine::ResetAll();
    Build(Ground(c.kind));
    EXPECT_TRUE(sand_->particles().empty() && snow_->particles().empty()) << "standing still";
    Drive({.throttle = 1}, 2);
    EXPECT_EQ(!sand_->particles().empty(), c.sand);
    EXPECT_EQ(!snow_->particles().empty(), c.snow);
  }
}

TEST_F(WheelEffectsTest, NothingIsThrownOrMarkedFromAMovingDeck) {
  GameObject* ground = Ground("sand");
  // A loose 40 t slab, the car standing on it: its wheels touch a dynamic body.
  GameObject* deck = Engine::Get().CreateObject("Deck");
  deck->transform.SetLocalPosition({0, 0.3f, 0});
  deck->AddComponent<engine::Rigidbody>()->mass = 40000;
  deck->AddComponent<engine::BoxCollider>()->size = {8, 0.6f, 30};
  Build(ground, {0, 1.0f, 0});
  Drive({.throttle = 1}, 1);
  Drive({.brake = 1}, 1);
  EXPECT_TRUE(sand_->particles().empty());
  EXPECT_TRUE(marks_->segments().empty());
}

TEST_F(WheelEffectsTest, TheFlameBurnsWhileBoostingAndPuffsGrowWithTheHit) {
  Build(Ground(""));
  flame_->rate = 60;
  Drive({.throttle = 1}, 1);
  EXPECT_FALSE(flame_->isPlaying()) << "no nitrous in the tank";
  controller_->SetNitrous(30);
  Drive({.throttle = 1, .nitrous = true}, 0.5f);
  EXPECT_TRUE(controller_->boosting());
  EXPECT_TRUE(flame_->isPlaying());
  EXPECT_FALSE(flame_->particles().empty());
  Drive({.throttle = 1}, 0.2f);
  EXPECT_FALSE(flame_->isPlaying());

  // 2 m/s is heard nowhere and puffs nothing; from there it grows to impactMost at 12 m/s.
  struct Hit {
    float speed;
    int least, most;
  };
  for (Hit h :
       {Hit{1, 0, 0}, Hit{2, 0, 0}, Hit{3, 1, 3}, Hit{7, 6, 8}, Hit{12, 14, 14}, Hit{40, 14, 14}}) {
    int n = effects_->ImpactParticles(h.speed);
    EXPECT_GE(n, h.least) << h.speed;
    EXPECT_LE(n, h.most) << h.speed;
  }
  EXPECT_EQ(effects_->ImpactParticles(NAN), 0);
}

}  // namespace
