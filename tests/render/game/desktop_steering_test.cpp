// The desktop frame order with every control type: SDL events into the input feed, the feed's
// update, then the engine frame, as the player runs them. The car must steer with what the
// controls make of the devices (a keyboard, a dragged wheel or stick), not with a raw value the
// feed wrote after them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/input_feed.h"
#include "game/mission/UIManagerObject.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/DriveAxes.h"
#include "packages/vehicle/TouchControls.h"
#include "tests/render/game/gameplay_shot.h"

namespace shots {
namespace {

using vehicle::ControlType;

constexpr engine::Vec2 kSize{float(kW), float(kH)};

SDL_Event Key(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = SDL_GetKeyFromScancode(code);
  return e;
}
SDL_Event MouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event MouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

struct Case {
  ControlType type;
  bool drag;          // steer with a mouse drag to the right, else with the Right key
  float steerAfter5;  // what the controls make of it after 5 frames
  float tolerance;
};

class DesktopSteering : public ::testing::TestWithParam<Case> {};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const char* names[] = {"Buttons", "SteeringWheel", "Tilt", "Joystick"};
  return names[int(info.param.type)];
}

TEST_P(DesktopSteering, TheCarSteersWithWhatTheControlsMake) {
  const Case c = GetParam();
  GameplayInProcess game({{"Mode", std::string("challange")},
                          {"selectMode", 0},
                          {"LEVEL", 2},
                          {"Controls", int(c.type)}});
  ASSERT_TRUE(game.loaded()) << engine::SceneManager::lastError();
  engine::Engine::Get().Tick(1 / 60.0f);  // starts run on the first frame
  ASSERT_TRUE(game::UIManagerObject::instance);
  game::UIManagerObject::instance->DisableObjectivePanel();
  auto* car = GameplayInProcess::Obj("/Players/Truck0")->GetComponent<vehicle::CarController>();
  auto* controls = engine::FindObjectOfType<vehicle::TouchControls>();
  ASSERT_TRUE(car && controls);
  const engine::Vec3 heading = car->transform().forward();

  engine::render::InputFeed feed;
  auto frame = [&] {
    feed.Update();
    engine::Engine::Get().Tick(1 / 60.0f);
  };
  frame();  // the canvas shows and starts: it reads "Controls"
  ASSERT_EQ(vehicle::TouchControls::type(), c.type);
  feed.OnEvent(Key(SDL_SCANCODE_W, true), {1, 1}, kSize);
  if (c.drag) {
    feed.OnEvent(MouseButton(400, 600, true), {1, 1}, kSize);
    frame();
    // Right by 100 pixels; up by 60 for the stick's throttle.
    feed.OnEvent(MouseMotion(500, 540), {1, 1}, kSize);
  } else {
    feed.OnEvent(Key(SDL_SCANCODE_RIGHT, true), {1, 1}, kSize);
  }
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_NEAR(car->input().steer, c.steerAfter5, c.tolerance) << "what reached the wheels";
  EXPECT_NEAR(car->input().steer, engine::Input::GetAxis(vehicle::axis::kSteer), 1e-6f);
  EXPECT_GT(car->input().throttle, 0.4f);

  for (int i = 0; i < 150; ++i) frame();
  const engine::Vec3 now = car->transform().forward();
  // Turned right: the new heading lies to the right of the old one (y up, z forward, x right).
  float turn = heading.z * now.x - heading.x * now.z;
  EXPECT_GT(turn, 0.05f) << "the truck did not turn right: " << turn;
  feed.ReleaseAll();
}

INSTANTIATE_TEST_SUITE_P(EveryControlType, DesktopSteering,
                         ::testing::Values(
                             // Arrow buttons: the steer eases in at 2.5 a second.
                             Case{ControlType::Buttons, false, 5 * 2.5f / 60, 1e-4f},
                             // Steering wheel dragged 100 px of its 200: half a turn.
                             Case{ControlType::SteeringWheel, true, 0.5f, 1e-4f},
                             // Tilt follows the device at 6/s: 1 - e^(-6 * 5/60) after five frames.
                             Case{ControlType::Tilt, false, 1.0f - std::exp(-6.0f * 5 / 60), 0.01f},
                             // Joystick dragged 100 px right of its 120 (and 60 up).
                             Case{ControlType::Joystick, true, 100 / 120.0f, 1e-3f}),
                         CaseName);

}  // namespace
}  // namespace shots
