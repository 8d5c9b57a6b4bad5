// The input layer as the runner and the desktop player feed it: axes, buttons, pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "tests/engine/engine_fixture.h"

namespace input_test {
using namespace engine;

using InputTest = enginetest::EngineTest;

// An axis can be read as soon as it is fed, with no frame in between. Infinities go to the nearer
// end of the range, but NaN has no nearer end and reads as 0.
TEST_F(InputTest, AxesAreClampedAndNeverNaN) {
  const struct {
    float fed, read;
  } cases[] = {{0.5f, 0.5f},       {-0.25f, -0.25f}, {3, 1},         {-7, -1},
               {std::nanf(""), 0}, {INFINITY, 1},    {-INFINITY, -1}};
  for (const auto& c : cases) {
    Input::SetAxis("steer", c.fed);
    EXPECT_FLOAT_EQ(Input::GetAxis("steer"), c.read) << "fed " << c.fed;
  }
  EXPECT_FLOAT_EQ(Input::GetAxis("never fed"), 0);
}

// The rows run in order on one engine, so each starts from the state the row before it left;
// moving a row changes what it tests.
TEST_F(InputTest, ButtonsAreDownForExactlyOneFrame) {
  struct Frame {
    const char* what;
    int feed;  // 1 press, 0 release, 2 press and release before the frame, -1 nothing
    bool held, down, up;
  };
  const Frame frames[] = {
      {"press", 1, true, true, false},
      {"hold", -1, true, false, false},
      {"release", 0, false, false, true},
      {"idle", -1, false, false, false},
      {"a tap inside one frame", 2, false, true, true},
      {"after the tap", -1, false, false, false},
      {"pressing twice is one press", 1, true, true, false},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.what);
    if (f.feed == 1) Input::SetButton(button::kNitrous, true);
    if (f.feed == 0) Input::SetButton(button::kNitrous, false);
    // A tap that starts and ends between two frames must still show as both down and up, though
    // the button is not held; otherwise a quick tap would be lost.
    if (f.feed == 2) {
      Input::SetButton(button::kNitrous, true);
      Input::SetButton(button::kNitrous, false);
    }
    // The second press is chosen by the word "twice" in the row's name, so renaming that row would
    // drop it.
    if (f.feed == 1 && std::string(f.what).find("twice") != std::string::npos)
      Input::SetButton(button::kNitrous, true);
    // The tick turns what was fed into this frame's flags, so feeding comes before it and the
    // checks after.
    Frames(1);
    EXPECT_EQ(Input::GetButton(button::kNitrous), f.held);
    EXPECT_EQ(Input::GetButtonDown(button::kNitrous), f.down);
    EXPECT_EQ(Input::GetButtonUp(button::kNitrous), f.up);
  }
}

TEST_F(InputTest, PointerAndMouseButtons) {
  Input::SetMousePosition({100, 50});
  Input::SetMouseButton(0, true);
  Input::SetMouseButton(7, true);  // no such button: ignored
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), (Vec2{100, 50}));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(7));
  EXPECT_FALSE(Input::GetMouseButton(-1));
  // Nothing new is fed, so the down flag has to end by itself after one frame.
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  engine::ResetAll();
  EXPECT_FALSE(Input::GetMouseButton(0)) << "a reset forgets held buttons";
}

}  // namespace input_test
