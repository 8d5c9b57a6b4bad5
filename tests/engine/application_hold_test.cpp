// Holds of the application (a covering activity, lost focus, a hidden window): the game's clocks,
// steps, delayed calls and routines stand still and its sound pauses, while real time and the
// services go on; the game's own time scale is left as it was. Focus and visibility reach the
// behaviours at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/platform/application.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/service_poll.h"
#include "engine/time.h"

namespace hold_test {
using namespace engine;
using Hold = Application::Hold;

class Counter : public Component {
 public:
  int updates = 0, fixedSteps = 0, calls = 0, routineDone = 0;
  std::vector<std::string> heard;
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedSteps; }
  void Call() { ++calls; }
  void OnApplicationFocus(bool hasFocus) override {
    heard.push_back(hasFocus ? "focus" : "no focus");
  }
  void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
  Routine RealWait(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    ++routineDone;
  }
};
HAULER_COMPONENT(Counter) {
  t.Op("Call", &Counter::Call);
}

class ApplicationHold : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Tick(1.0f / 60);
  }
};

TEST_F(ApplicationHold, GameTimeStandsStillAndGoesOnAsItWas) {
  int polls = 0;
  static int* pollCount = nullptr;
  pollCount = &polls;
  [[maybe_unused]] static const bool added = [] {
    AddServicePoller("hold-test", [] {
      if (pollCount) ++*pollCount;
    });
    return true;
  }();
  auto* c = Engine::Get().CreateObject("Counter")->AddComponent<Counter>();
  Frames(1);
  c->Invoke("Call", 0.5f);
  c->StartCoroutine(c->RealWait(0.5f));
  Frames(15);  // a quarter of a second: both are half way
  const float time = Time::time, unscaled = Time::unscaledTime, real = Time::realtimeSinceStartup;
  const int updates = c->updates, steps = c->fixedSteps;
  polls = 0;

  Application::SetHeld(Hold::Covered, true);
  EXPECT_TRUE(Audio::Get().held());
  Frames(120);  // two seconds under the hold
  EXPECT_EQ(c->updates, updates);
  EXPECT_EQ(c->fixedSteps, steps);
  EXPECT_EQ(c->calls, 0);
  EXPECT_EQ(c->routineDone, 0);
  EXPECT_FLOAT_EQ(Time::time, time);
  EXPECT_FLOAT_EQ(Time::unscaledTime, unscaled);
  EXPECT_NEAR(Time::realtimeSinceStartup - real, 2.0f, 1e-3f) << "real time goes on";
  EXPECT_EQ(polls, 120) << "the services still answer";

  // Two reasons: the game goes on only when both are gone.
  Application::SetHeld(Hold::Unfocused, true);
  Application::SetHeld(Hold::Covered, false);
  Frames(5);
  EXPECT_EQ(c->updates, updates);
  Application::SetHeld(Hold::Unfocused, false);
  EXPECT_FALSE(Audio::Get().held());
  Frames(14);
  EXPECT_EQ(c->calls, 0) << "the delayed call still has its last frame to wait";
  EXPECT_EQ(c->routineDone, 0);
  Frames(2);
  EXPECT_EQ(c->calls, 1);
  EXPECT_EQ(c->routineDone, 1);
  EXPECT_GT(c->fixedSteps, steps);
  pollCount = nullptr;
}

// A dialog that paused the game (time scale 0) is still paused when a hold ends, and a hold that
// comes while it shows does not lift it.
TEST_F(ApplicationHold, TheGamesTimeScaleIsLeftAlone) {
  auto* c = Engine::Get().CreateObject("Counter")->AddComponent<Counter>();
  Frames(2);
  Time::timeScale = 0;
  Application::SetHeld(Hold::Covered, true);
  Frames(10);
  EXPECT_EQ(Time::timeScale, 0.0f);
  Application::SetHeld(Hold::Covered, false);
  const int updates = c->updates, steps = c->fixedSteps;
  Frames(10);
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_EQ(c->updates, updates + 10) << "the paused game's frames run again";
  EXPECT_EQ(c->fixedSteps, steps) << "no fixed steps at time scale 0";
}

TEST_F(ApplicationHold, FocusAndVisibilityReachLiveBehavioursAtOnce) {
  auto* live = Engine::Get().CreateObject("Live")->AddComponent<Counter>();
  GameObject* off = Engine::Get().CreateObject("Off");
  auto* asleep = off->AddComponent<Counter>();
  off->SetActive(false);
  Frames(1);

  Application::SetFocused(false);
  Application::SetFocused(false);  // no change, no message
  EXPECT_TRUE(Application::heldFor(Hold::Unfocused));
  Application::SetVisible(false);
  EXPECT_TRUE(Application::heldFor(Hold::Hidden));
  Application::SetVisible(true);
  Application::SetFocused(true);
  EXPECT_FALSE(Application::held());
  EXPECT_EQ(live->heard, (std::vector<std::string>{"no focus", "pause", "resume", "focus"}));
  EXPECT_TRUE(asleep->heard.empty()) << "an inactive object hears nothing";
}

}  // namespace hold_test
