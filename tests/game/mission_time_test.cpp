// The countdown clock and its one-time time-up.
#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "game/mission/TimeController.h"
#include "game/mission/UIManagerObject.h"
#include "tests/game/mission_fixture.h"

namespace game {
namespace {

TEST(MissionClock, TextFromTheRemainingTime) {
  struct Case {
    float remaining;
    const char* text;
  } cases[] = {
      {125.7f, "02:05"},
      {600.0f, "010:00"},
      {59.2f, "00:59"},
      {60.0f, "01:00"},
      {61.0f, "01:01"},
      {9.99f, "00:09"},
      {10.0f, "00:10"},
      {0.0f, "00:00"},
      // After expiry the time stays between -1 and 0: minutes and seconds are both 0.
      {-0.4f, "00:00"},
      {3599.9f, "059:59"},
      {5999.0f, "099:59"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimeController::ClockText(c.remaining), c.text) << c.remaining;
}

class MissionCountdown : public GameplaySceneTest {};

TEST_F(MissionCountdown, TimeUpIsHandledOnceAndTheClockStopsBelowZero) {
  Mission(2);
  LoadGameplay();
  UIManagerObject::instance->DisableObjectivePanel();
  auto* tc = Obj("/GameManager")->GetComponent<TimeController>();
  ASSERT_TRUE(tc);
  EXPECT_EQ(tc->remainder, 1);
  tc->timeToCompleteLevel = 0.05f;
  Frames(4);  // 0.067 s: below zero in the fourth frame
  EXPECT_TRUE(TimeController::isTimeOver);
  float expired = tc->timeToCompleteLevel;
  EXPECT_LT(expired, 0.0f);
  EXPECT_GT(expired, -1.0f / 60.0f - 1e-4f);
  EXPECT_TRUE(UIManagerObject::instance->IsInvoking("LevelFail"));
  EXPECT_EQ(UIManagerObject::instance->statment, "Time up!");

  // The reason is replaced by a later request; time-up does not raise a second one.
  UIManagerObject::instance->statment = "other";
  Frames(30);
  EXPECT_EQ(tc->timeToCompleteLevel, expired) << "no decrement after expiry";
  EXPECT_EQ(UIManagerObject::instance->statment, "other");
  EXPECT_EQ(tc->timecounterText->text, "00:00");

  // Ten more seconds, and it can run out again (the first failure request taken back).
  UIManagerObject::instance->CancelInvoke("LevelFail");
  tc->starton_failtime();
  EXPECT_FALSE(TimeController::isTimeOver);
  Frames(1);
  EXPECT_EQ(tc->timecounterText->text, "00:10");
  Seconds(10.1f);
  EXPECT_TRUE(TimeController::isTimeOver);
  EXPECT_EQ(UIManagerObject::instance->statment, "Time up!");
}

TEST_F(MissionCountdown, FreeModeLimitReplacesTheLevelsAfterTheLookup) {
  Free();
  engine::Store::Get().SetInt("LEVEL", 3);
  LoadGameplay();
  auto* tc = Obj("/GameManager")->GetComponent<TimeController>();
  EXPECT_EQ(tc->remainder, 2);
  EXPECT_FLOAT_EQ(tc->timeToCompleteLevel, float(tc->timeForFreeCoin));
  tc->timeToCompleteLevel = 0.01f;
  UIManagerObject::instance->DisableObjectivePanel();
  Frames(2);
  EXPECT_TRUE(UIManagerObject::instance->IsInvoking("ShowTimeUps"));
  EXPECT_FALSE(UIManagerObject::instance->IsInvoking("LevelFail"));
}

}  // namespace
}  // namespace game
