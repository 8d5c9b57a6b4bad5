// Driving with a gamepad, through SDL's own controller layer: a virtual controller is plugged in,
// its right trigger and left stick move, and the truck drives and steers with what the input
// feed reads from it, the player's frame order as in play. A, held, holds the handbrake; the
// controller pulled out leaves nothing held.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/render/input_feed.h"
#include "engine/render/overlay.h"
#include "game/mission/UIManagerObject.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/DriveAxes.h"
#include "tests/render/game/gameplay_shot.h"

namespace shots {
namespace {

constexpr engine::Vec2 kSize{float(kW), float(kH)};

class GamepadDriving : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    if (joystick_) SDL_JoystickClose(joystick_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  // Plugs in a virtual controller with the standard layout; false where SDL cannot make one.
  bool PlugIn() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device_ < 0 || !SDL_IsGameController(device_)) return false;
    joystick_ = SDL_JoystickOpen(device_);
    return joystick_ != nullptr;
  }
  void Pump(engine::render::InputFeed& feed) {
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) feed.OnEvent(e, {1, 1}, kSize);
  }
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadDriving, TheTriggerDrivesTheStickSteersAndAHoldsTheHandbrake) {
  GameplayInProcess game({{"Mode", std::string("challange")}, {"selectMode", 0}, {"LEVEL", 2}});
  ASSERT_TRUE(game.loaded()) << engine::SceneManager::lastError();
  engine::Engine::Get().Tick(1 / 60.0f);
  ASSERT_TRUE(game::UIManagerObject::instance);
  game::UIManagerObject::instance->DisableObjectivePanel();
  auto* car = GameplayInProcess::Obj("/Players/Truck0")->GetComponent<vehicle::CarController>();
  ASSERT_TRUE(car);
  const engine::Vec3 heading = car->transform().forward();

  engine::render::InputFeed feed;
  if (!PlugIn()) GTEST_SKIP() << "no virtual game controller here: " << SDL_GetError();
  auto frame = [&] {
    Pump(feed);
    feed.Update();
    engine::Engine::Get().Tick(1 / 60.0f);
  };
  frame();  // the feed opens the controller it was told of

  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_NEAR(engine::Input::GetAxis(engine::render::kDeviceY), 1, 0.01f);
  EXPECT_NEAR(engine::Input::GetAxis(engine::render::kDeviceX), 1, 0.01f);
  EXPECT_FALSE(engine::Input::pointerInUse()) << "a controller in use hides the on-screen pedals";
  EXPECT_GT(car->input().throttle, 0.9f);
  EXPECT_GT(car->input().steer, 0.2f) << "the stick's steer eases in like the keys'";

  for (int i = 0; i < 150; ++i) frame();
  const engine::Vec3 now = car->transform().forward();
  EXPECT_GT(heading.z * now.x - heading.x * now.z, 0.05f) << "the truck did not turn right";
  EXPECT_GT(car->speed(), 10);

  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
  frame();
  frame();
  EXPECT_TRUE(engine::Input::GetButton(engine::button::kHandbrake));
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 0);
  frame();
  EXPECT_FALSE(engine::Input::GetButton(engine::button::kHandbrake));

  // Pulled out with the trigger down: nothing stays held.
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  SDL_JoystickDetachVirtual(device_);
  device_ = -1;
  frame();
  frame();
  EXPECT_NEAR(engine::Input::GetAxis(engine::render::kDeviceY), 0, 1e-6f);
  EXPECT_NEAR(engine::Input::GetAxis(engine::render::kDeviceX), 0, 1e-6f);
  feed.ReleaseAll();
}

}  // namespace
}  // namespace shots
