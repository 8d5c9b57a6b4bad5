// The shipped forklift's fork lever from the keyboard: the "lever" axis pushes the lever, its
// binding reaches SliderHandler.Slider7Val, the forks climb and settle, and the lever springs back
// to the middle when let go, which holds the forks where they are.
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_file.h"
#include "engine/ui/widgets.h"
#include "game/world/SliderHandler.h"

namespace game {
namespace {

class ForkliftLever : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
    engine::ResetAll();
    SliderHandler::Slider7Val = 0;
    auto build = engine::SceneBuilder::FromText(
        R"({"objects": [{"prefab": "jobs/forklift", "name": "Forklift"}]})", "lever_test.json");
    ASSERT_TRUE(build.ok()) << build.error;
    engine::Engine::Get().SwitchScene(std::move(build.roots));
    Seconds(0.1f);  // started: the lever is shown
  }
  void TearDown() override {
    engine::ResetAll();
    SliderHandler::Slider7Val = 0;
  }
  static void Seconds(float s) {
    for (int i = 0; i < int(s * 60 + 0.5f); ++i) engine::Engine::Get().Tick(1 / 60.f);
  }
  static float Forks() {
    return engine::Engine::Get().Find("/Forklift/Carriage/Forks")->transform.localPosition().y;
  }
};

TEST_F(ForkliftLever, KeysRaiseTheForksAndTheLeverSpringsBack) {
  auto* lever =
      engine::Engine::Get().Find("/Forklift/LeverCanvas/Lever")->GetComponent<engine::Slider>();
  ASSERT_TRUE(lever && lever->gameObject()->activeInHierarchy());
  float low = Forks();

  engine::Input::SetAxis("lever", 1);  // R held
  Seconds(1);
  EXPECT_EQ(lever->value(), 1);
  EXPECT_EQ(SliderHandler::Slider7Val, 1);
  float raised = Forks();
  EXPECT_GT(raised, low + 0.02f);  // 0.03 a second once past the dead zone

  engine::Input::SetAxis("lever", 0);  // let go
  Seconds(0.5f);
  EXPECT_EQ(lever->value(), 0);
  EXPECT_EQ(SliderHandler::Slider7Val, 0);
  float held = Forks();
  EXPECT_LT(held - raised, 0.01f);  // only the glide back through the dead zone
  Seconds(1);
  EXPECT_EQ(Forks(), held);

  engine::Input::SetAxis("lever", -1);  // F held: down to the stop
  Seconds(3);
  EXPECT_FLOAT_EQ(Forks(), -0.1f);
}

}  // namespace
}  // namespace game
