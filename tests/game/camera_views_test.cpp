// The player's camera views on the shipped gameplay scene: the HUD's VIEW button and its key cycle
// the views of the vehicle driven, the choice is kept per kind of vehicle across loads, a stored
// value out of range is read as the first view, and the key does nothing under a dialog.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/mission/UIManagerObject.h"
#include "game/world/CameraViews.h"
#include "packages/vehicle/ChaseCamera.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

class CameraViewsTest : public GameplaySceneTest {
 protected:
  static CameraViews* Views() { return Obj("/DriveCamera")->GetComponent<CameraViews>(); }
  static vehicle::ChaseCamera* Chase() {
    return Obj("/DriveCamera")->GetComponent<vehicle::ChaseCamera>();
  }
  static void PressKey() {
    engine::Input::SetButton(engine::button::kView, true);
    Frames(1);
    engine::Input::SetButton(engine::button::kView, false);
    Frames(1);
  }
  static int Stored(const char* kind) {
    return engine::Store::Get().GetInt(CameraViews::StoreKey(kind), -1);
  }
};

TEST_F(CameraViewsTest, KindsOfTheShippedVehicles) {
  Mission(1);
  LoadGameplay();
  struct Case {
    const char* path;
    const char* kind;
  } cases[] = {
      {"/Players/Truck0", "truck"},
      {"/Levels/Level01/Jobs/Load/Car1", "car"},
      {"/Levels/Level04/Jobs/Forklift/Forklift", "forklift"},
      {"/Levels/Level01", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_NE(Obj(c.path), nullptr);
    EXPECT_EQ(CameraViews::KindOf(Obj(c.path)), c.kind);
  }
  EXPECT_EQ(CameraViews::ViewsOf("truck").size(), 4u);
  EXPECT_EQ(CameraViews::ViewsOf("forklift").size(), 2u);
  EXPECT_TRUE(CameraViews::ViewsOf("").empty());
}

TEST_F(CameraViewsTest, ButtonAndKeyCycleTheTrucksViewsAndTheChoiceIsKept) {
  Mission(2);
  LoadGameplay();
  UIManagerObject::instance->DisableObjectivePanel();
  Frames(2);
  engine::GameObject* truck = Obj("/Players/Truck0");
  ASSERT_EQ(Chase()->target.get(), truck);
  EXPECT_EQ(Views()->current(), 0);

  Obj("/Canvas/HUD/ViewButton")->GetComponent<engine::Button>()->Press();
  Frames(1);
  EXPECT_EQ(Views()->current(), 1);
  EXPECT_EQ(Stored("truck"), 1);
  EXPECT_EQ(Obj("/Canvas/HUD/ViewName")->GetComponent<engine::Text>()->text, "NEAR");
  EXPECT_TRUE(Obj("/Canvas/HUD/ViewName")->activeInHierarchy());
  Seconds(2);
  EXPECT_FALSE(Obj("/Canvas/HUD/ViewName")->activeInHierarchy()) << "the name shows a moment";

  // The key: the cab view sits in the cab and looks the way the truck faces.
  PressKey();
  ASSERT_EQ(Views()->current(), 2);
  engine::Transform& cam = Obj("/DriveCamera")->transform;
  const engine::Vec3 seat = truck->transform.InverseTransformPoint(cam.position());
  EXPECT_GT(seat.z, 3);
  EXPECT_LT(std::abs(seat.x), 1.2f);
  EXPECT_GT(seat.y, 2);
  EXPECT_LT(seat.y, 3.1f);
  EXPECT_GT(engine::Dot(cam.forward(), truck->transform.forward()), 0.95f);

  // The parking view looks down from high over the truck.
  PressKey();
  ASSERT_EQ(Views()->current(), 3);
  Seconds(1);
  EXPECT_GT(cam.position().y, truck->transform.position().y + 20);
  EXPECT_LT(cam.forward().y, -0.8f);

  // Under the pause menu the key does nothing.
  UIManagerObject::instance->ShowPauseMenu();
  Frames(1);
  PressKey();
  EXPECT_EQ(Views()->current(), 3);

  // The next play starts in the view chosen.
  Mission(3);
  LoadGameplay();
  Frames(1);
  EXPECT_EQ(Views()->current(), 3);
  EXPECT_EQ(Chase()->view()->name, "PARKING");
}

TEST_F(CameraViewsTest, EachKindOfVehicleKeepsItsOwnChoice) {
  engine::Store::Get().SetInt(CameraViews::StoreKey("truck"), 2);
  engine::Store::Get().SetInt(CameraViews::StoreKey("car"), 99);  // from an older or odd store
  Mission(1);
  LoadGameplay();
  Frames(1);
  EXPECT_EQ(Views()->current(), 2);
  EXPECT_EQ(Chase()->view()->name, "CAB");

  engine::GameObject* car = Obj("/Levels/Level01/Jobs/Load/Car1");
  car->SetActive(true);
  Chase()->SetTarget(car);
  Frames(1);
  EXPECT_EQ(Views()->current(), 0) << "a stored view out of range is the first";
  Views()->Next();
  EXPECT_EQ(Stored("car"), 1);
  EXPECT_EQ(Stored("truck"), 2);
  EXPECT_EQ(Chase()->view()->name, "NEAR");

  Chase()->SetTarget(Obj("/Players/Truck0"));
  Frames(1);
  EXPECT_EQ(Chase()->view()->name, "CAB");
}

}  // namespace
}  // namespace game
