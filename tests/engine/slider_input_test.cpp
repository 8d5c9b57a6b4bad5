// A slider pushed from an input axis: it moves at its speed in unscaled time, runs the slider's
// bindings as a drag does, glides back when asked, and leaves sliders it may not touch alone.
#include "engine/ui/slider_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "tests/engine/engine_fixture.h"

namespace engine {

class LeverProbe : public Component {
 public:
  static inline std::vector<float> values;
  void Value(float v) { values.push_back(v); }
};
HAULER_COMPONENT(LeverProbe) {
  t.Op("Value", &LeverProbe::Value);
}

namespace {

// A lever from -1 to 1 bound to the probe, as the forklift's is, read from scene data.
constexpr const char* kLeverScene = R"({"objects": [
  {"name": "Probe", "components": [{"type": "LeverProbe"}]},
  {"name": "Lever", "components": [
    {"type": "Slider", "minValue": -1, "maxValue": 1,
     "onValueChanged": [{"target": "/Probe", "component": "LeverProbe", "operation": "Value"}]},
    {"type": "SliderInput", "axis": "lever", "speed": 2, "returnToCentre": true}
  ]}
]})";

class SliderInputTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LeverProbe::values.clear();
    Load(kLeverScene);
    lever = Obj("/Lever")->GetComponent<Slider>();
    ASSERT_NE(lever, nullptr);
  }
  Slider* lever = nullptr;
};

TEST_F(SliderInputTest, AxisPushesTheSliderAndItsBindingsThenItGlidesBack) {
  Input::SetAxis("lever", 1);
  Frames(15);  // a quarter second at 2 units a second
  EXPECT_NEAR(lever->value(), 0.5f, 1e-4f);
  ASSERT_EQ(LeverProbe::values.size(), 15u);
  EXPECT_NEAR(LeverProbe::values.back(), 0.5f, 1e-4f);

  Frames(60);  // held on: stops at the end, and an unchanged value calls nothing
  EXPECT_EQ(lever->value(), 1);
  size_t atEnd = LeverProbe::values.size();
  Frames(5);
  EXPECT_EQ(LeverProbe::values.size(), atEnd);

  Input::SetAxis("lever", 0);
  Frames(15);
  EXPECT_NEAR(lever->value(), 0.5f, 1e-4f);
  Frames(30);
  EXPECT_EQ(lever->value(), 0);  // exactly the centre, not past it
  size_t centred = LeverProbe::values.size();
  Frames(10);
  EXPECT_EQ(LeverProbe::values.size(), centred);

  Input::SetAxis("lever", -0.5f);  // half deflection, half speed
  Frames(30);
  EXPECT_NEAR(lever->value(), -0.5f, 1e-4f);
}

TEST_F(SliderInputTest, RunsInUnscaledTimeSoAPausedGameCanStillMoveIt) {
  Time::timeScale = 0;
  Input::SetAxis("lever", -1);
  Frames(30);
  EXPECT_NEAR(lever->value(), -1, 1e-4f);
}

TEST_F(SliderInputTest, ADragIsNotPulledBackButAPushAfterItCarriesOnFromIt) {
  lever->SetValue(0.8f);  // what a pointer drag does
  Frames(30);
  EXPECT_FLOAT_EQ(lever->value(), 0.8f);

  Input::SetAxis("lever", -1);
  Frames(6);
  EXPECT_NEAR(lever->value(), 0.6f, 1e-4f);
}

TEST_F(SliderInputTest, LeavesAloneSlidersItMayNotMove) {
  struct Case {
    const char* what;
    void (*apply)(GameObject&);
  };
  const Case cases[] = {
      {"not interactable", [](GameObject& g) { g.GetComponent<Slider>()->interactable = false; }},
      {"slider disabled", [](GameObject& g) { g.GetComponent<Slider>()->SetEnabled(false); }},
      {"input disabled", [](GameObject& g) { g.GetComponent<SliderInput>()->SetEnabled(false); }},
      {"object inactive", [](GameObject& g) { g.SetActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.apply(*Obj("/Lever"));
    Input::SetAxis("lever", 1);
    Frames(10);
    EXPECT_EQ(lever->value(), 0);
    EXPECT_TRUE(LeverProbe::values.empty());
  }
}

TEST_F(SliderInputTest, SmallStepsAddUpOnAWholeNumberSlider) {
  auto* s = Engine::Get().CreateObject("Gear")->AddComponent<Slider>();
  s->minValue = 0;
  s->maxValue = 10;
  s->wholeNumbers = true;
  auto* in = s->gameObject()->AddComponent<SliderInput>();
  in->axis = "gear";
  in->speed = 3;  // 0.05 a frame: would round away to nothing without the running position
  Input::SetAxis("gear", 1);
  Frames(60);
  EXPECT_EQ(s->value(), 3);
}

}  // namespace
}  // namespace engine
