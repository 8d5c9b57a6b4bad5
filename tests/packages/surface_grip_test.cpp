// Ground surfaces under the wheels: a surface's grip limits braking and cornering, its rolling
// resistance drags a coasting car, a car feels the least grip under its wheels and trusts the
// ground again only slowly, and ground that names no surface drives as dry asphalt.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_file.h"
#include "packages/vehicle/CarController.h"
#include "tests/packages/car_fixture.h"

namespace {

using cartest::CarTest;
using engine::Surface;

std::shared_ptr<Surface> MakeSurface(float grip, float rolling) {
  auto s = std::make_shared<Surface>();
  s->grip = grip;
  s->rollingResistance = rolling;
  return s;
}

class SurfaceGripTest : public CarTest {
 protected:
  // The test car on a long flat ground of `surface` (none: plain ground), brought to 50 km/h.
  vehicle::CarController* CarAt50(std::shared_ptr<Surface> surface) {
    Clean();
    engine::GameObject* ground = cartest::FlatGround("Ground", 2000);
    ground->GetComponent<engine::BoxCollider>()->surface = surface;
    engine::GameObject* car = cartest::BuildTestCar({.at = {0, 0.05f, -900}});
    auto* c = car->AddComponent<vehicle::CarController>();
    c->motorForce = 9000;
    c->brakeForce = 20000;
    c->topSpeed = 80;
    c->grip = 1.0f;
    Seconds(1);
    for (int i = 0; i < 60 * 30 && c->forwardSpeed() * 3.6f < 50; ++i)
      Drive({.throttle = 1}, 1 / 60.f);
    return c;
  }
  // Metres it takes to stop from where it is with the brakes held (or with nothing held).
  float StopDistance(vehicle::CarController* c, vehicle::DriveInput in) {
    engine::Vec3 from = c->transform().position();
    for (int i = 0; i < 60 * 60 && c->forwardSpeed() > 0.3f; ++i) Drive(in, 1 / 60.f);
    return engine::Distance(from, c->transform().position());
  }
};

TEST_F(SurfaceGripTest, LessGripBrakesLongerAndMoreDragCoastsShorter) {
  float plain = StopDistance(CarAt50(nullptr), {.brake = 1});
  float asphalt = StopDistance(CarAt50(MakeSurface(1.0f, 0.015f)), {.brake = 1});
  float snow = StopDistance(CarAt50(MakeSurface(0.45f, 0.025f)), {.brake = 1});
  float ice = StopDistance(CarAt50(MakeSurface(0.35f, 0.012f)), {.brake = 1});
  EXPECT_NEAR(plain, asphalt, 0.05f * asphalt) << "no surface drives as dry asphalt";
  EXPECT_GT(snow, 1.6f * asphalt) << "a brake that asphalt holds slides on snow";
  EXPECT_GT(ice, snow);
  // About what the grip allows: v^2 / (2 mu g) for the car's tyres on that ground.
  EXPECT_LT(ice, 1.4f * (13.9f * 13.9f) / (2 * 0.35f * 9.81f));

  float rolling = StopDistance(CarAt50(MakeSurface(1.0f, 0.015f)), {});
  float sand = StopDistance(CarAt50(MakeSurface(0.6f, 0.09f)), {});
  EXPECT_LT(sand, 0.6f * rolling) << "loose sand drags a coasting car to a stop";
}

TEST_F(SurfaceGripTest, ACarFeelsTheLeastGripAtOnceAndTrustsTheGroundAgainSlowly) {
  Clean();
  engine::GameObject* road = cartest::FlatGround("Road", 2000);
  road->GetComponent<engine::BoxCollider>()->surface = MakeSurface(1.0f, 0.015f);
  // An ice sheet 2 cm over the road ahead.
  engine::GameObject* ice = engine::Engine::Get().CreateObject("Ice");
  ice->transform.SetLocalPosition({0, 0.01f, 20});
  auto* sheet = ice->AddComponent<engine::BoxCollider>();
  sheet->size = {10, 0.02f, 6};
  sheet->surface = MakeSurface(0.35f, 0.012f);
  engine::GameObject* car = cartest::BuildTestCar({.at = {0, 0.05f, 0}});
  auto* c = car->AddComponent<vehicle::CarController>();
  Seconds(1);
  EXPECT_FLOAT_EQ(c->groundGrip(), 1.0f);
  float least = 1;
  for (int i = 0; i < 60 * 10 && c->transform().position().z < 30; ++i) {
    Drive({.throttle = 0.5f}, 1 / 60.f);
    least = std::min(least, c->groundGrip());
  }
  EXPECT_NEAR(least, 0.35f, 1e-3) << "one wheel on the ice is felt";
  EXPECT_LT(c->groundGrip(), 0.9f) << "just past it, not trusted yet";
  Drive({.throttle = 0.3f}, 3.5f);
  EXPECT_FLOAT_EQ(c->groundGrip(), 1.0f);
}

}  // namespace

namespace {

// Surfaces come from the asset files by name; a scene's collider names one; bad ones are refused
// with the file and the surface named.
TEST(SurfaceAssets, ReadByNameNamedByCollidersAndBadValuesRefused) {
  engine::ResetAll();
  auto& assets = engine::Assets::Get();
  assets.LoadJson(
      nlohmann::json::parse(
          R"({"surfaces": {"Slush": {"grip": 0.4, "rollingResistance": 0.05, "kind": "snow"}}})"),
      "test_surfaces.json");
  auto slush = assets.surface("Slush");
  ASSERT_TRUE(slush);
  EXPECT_FLOAT_EQ(slush->grip, 0.4f);
  EXPECT_EQ(slush->kind, "snow");

  engine::SceneBuild b = engine::SceneBuilder::FromText(
      R"({"objects": [{"name": "G", "components": [{"type": "BoxCollider", "surface": "Slush"}]}]})",
      "surface_scene");
  ASSERT_TRUE(b.ok()) << b.error;
  EXPECT_EQ(b.roots[0]->GetComponent<engine::BoxCollider>()->surface, slush)
      << "shared, not copied";
  engine::SceneBuild missing = engine::SceneBuilder::FromText(
      R"({"objects": [{"name": "G", "components": [{"type": "BoxCollider", "surface": "Mud"}]}]})",
      "surface_scene");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error.find("no surface named 'Mud'"), std::string::npos) << missing.error;

  for (const char* bad :
       {R"({"surfaces": {"X": {"grip": -1}}})", R"({"surfaces": {"X": {"rollingResistance": 3}}})",
        R"({"surfaces": {"X": {"grip": "high"}}})", R"({"surfaces": {"X": {"bounce": 1}}})",
        R"({"surfaces": [1]})"}) {
    try {
      assets.LoadJson(nlohmann::json::parse(bad), "bad_surfaces.json");
      ADD_FAILURE() << "accepted " << bad;
    } catch (const engine::FieldError& e) {
      EXPECT_NE(std::string(e.what()).find("bad_surfaces.json"), std::string::npos) << e.what();
    }
  }
  assets.Clear();
  assets.LoadFolder((engine::ContentDir() / "assets").string());
}

}  // namespace
