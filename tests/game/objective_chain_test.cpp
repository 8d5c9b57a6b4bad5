// The objective chain: start, advancing, the fade, completion and the delayed operations.
#include <functional>

#include "objective_fixture.h"

namespace game::testing {
namespace {

using engine::Time;

using ObjectiveChain = ObjectiveTest;

// The stored level counts from 1, so 2 selects index 1. The entries of objective 0 show inside
// InitObjeiveMech itself, while its step comes 0.05 s later. That is three frames, so the test
// looks after two and after four and leaves out the third, where rounding decides.
TEST_F(ObjectiveChain, StartShowsTheFirstObjectiveAndRunsStepZeroAfterAFrameOrTwo) {
  ChainScene s(2);
  EXPECT_FALSE(s.handler->Started);
  EXPECT_EQ(s.handler->currentLevel, 1);
  s.handler->InitObjeiveMech();
  EXPECT_TRUE(s.handler->Started);
  for (int k = 0; k < ChainScene::kEntries; ++k) EXPECT_TRUE(s.E(1, 0, k)->activeSelf());
  EXPECT_FALSE(s.E(1, 1, 0)->activeSelf());
  EXPECT_FALSE(s.props[0]->activeSelf()) << "step 0 waits 0.05 s";
  ChainScene::Tick(2);  // 0.033 s
  EXPECT_FALSE(s.props[0]->activeSelf());
  ChainScene::Tick(2);  // 0.067 s
  EXPECT_TRUE(s.props[0]->activeSelf());
}

// Chain lengths go by index, so the 1 belongs to index 1, the chain of stored level 2. The first
// report makes Progress equal to that length, and the handler asks for the completion menu instead
// of fading.
TEST_F(ObjectiveChain, ChainOfOneEndsAtTheFirstReportWithoutAFade) {
  ChainScene s(2, {5, 1});
  s.Begin();
  s.handler->Progressed();
  EXPECT_EQ(s.handler->Progress, 1);
  EXPECT_FALSE(s.handler->fading);
  EXPECT_FALSE(s.fade->gameObject()->activeSelf());
  EXPECT_TRUE(s.ui->IsInvoking("ShowLevelComplete"));
  ChainScene::Seconds(2.4f);
  EXPECT_FALSE(s.completeMenu->activeSelf());
  ChainScene::Seconds(0.15f);
  EXPECT_TRUE(s.completeMenu->activeSelf());
}

TEST_F(ObjectiveChain, LevelElevenAdvancesAndCompletesWithNoActions) {
  ChainScene s(11, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 3});
  EXPECT_EQ(s.handler->currentLevel, 10);
  engine::LogCapture log;
  s.Begin();
  for (int i = 1; i <= 3; ++i) {
    s.handler->Progressed();
    ChainScene::Seconds(1.0f);
    EXPECT_EQ(s.handler->Progress, i);
    EXPECT_TRUE(s.TruckReleased());
    EXPECT_FALSE(s.TrailerLocked());
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
  }
  EXPECT_TRUE(s.ui->IsInvoking("ShowLevelComplete"));
  // The message reads front() only when the expectation fails, which is when a line exists, so an
  // empty log is not indexed.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(ObjectiveChain, StoredLevelTwelveOrMorePlaysLevelOnesChain) {
  // 12 would give index 11 and 30 index 29, both past the last chain at index 10; the handler
  // falls back to index 0.
  for (int stored : {12, 30}) {
    ChainScene s(stored);
    EXPECT_EQ(s.handler->currentLevel, 0) << stored;
  }
}

TEST_F(ObjectiveChain, FadeInThenSwapThenFadeOut) {
  ChainScene s(11);
  s.Begin();
  s.handler->Progressed();
  EXPECT_TRUE(s.fade->gameObject()->activeSelf());
  EXPECT_TRUE(s.handler->fading && s.handler->fadeIn && !s.handler->fadeOut);
  // 0.4 of alpha at one per second: 24 frames of 1/60 s, the 25th sees 0.4 and swaps.
  ChainScene::Tick(24);
  EXPECT_TRUE(s.handler->fadeIn);
  EXPECT_FALSE(s.E(10, 1, 0)->activeSelf());
  EXPECT_TRUE(s.E(10, 0, 0)->activeSelf());
  ChainScene::Tick(1);
  EXPECT_TRUE(s.handler->fadeOut);
  EXPECT_TRUE(s.E(10, 1, 0)->activeSelf());
  EXPECT_FALSE(s.E(10, 0, 0)->activeSelf());
  ChainScene::Seconds(1.0f);
  EXPECT_FALSE(s.handler->fading || s.handler->fadeIn || s.handler->fadeOut);
  EXPECT_FALSE(s.fade->gameObject()->activeSelf());
}

TEST_F(ObjectiveChain, TwoReportsWithinOneFadeRestartTheFadeInAndSwapOnlyThePrevious) {
  ChainScene s(11);
  s.Begin();
  s.handler->Progressed();
  ChainScene::Tick(12);
  float mid = s.fade->color.a;
  EXPECT_NEAR(mid, 0.2f, 1e-3f);
  s.handler->Progressed();
  EXPECT_EQ(s.handler->Progress, 2);
  EXPECT_TRUE(s.handler->fadeIn);
  EXPECT_FLOAT_EQ(s.fade->color.a, mid) << "the fade-in goes on from where it was";
  // 12 frames are already behind, so 13 more make the 25 of a full fade-in; a restart from 0 would
  // still be fading in here.
  ChainScene::Tick(13);
  EXPECT_TRUE(s.handler->fadeOut);
  // Objective 1 (the one just before 2) is put away; objective 0's objects are left as they are.
  EXPECT_TRUE(s.E(10, 0, 0)->activeSelf());
  EXPECT_FALSE(s.E(10, 1, 0)->activeSelf());
  EXPECT_TRUE(s.E(10, 2, 0)->activeSelf());
}

TEST_F(ObjectiveChain, AlphaIsCarriedOverBetweenFades) {
  ChainScene s(11);
  s.Begin();
  s.handler->Progressed();
  ChainScene::Seconds(1.5f);
  ASSERT_FALSE(s.handler->fading);
  float left = s.fade->color.a;
  // The fade-out ends at the first alpha at or below 0 and doesn't clamp it, so a remainder of
  // less than one frame's step of 1/60 can stay below zero. The next fade-in starts from that
  // remainder.
  EXPECT_LE(left, 0.0f);
  EXPECT_GT(left, -1 / 60.f);
  s.handler->Progressed();
  ChainScene::Tick(1);
  EXPECT_NEAR(s.fade->color.a, left + 1 / 60.f, 1e-5f);

  // A report during the fade-out starts the fade-in again from the alpha reached so far.
  ChainScene::Tick(30);
  // 31 frames into this fade: the fade-in takes about 25, so the overlay is already on its way
  // out.
  ASSERT_TRUE(s.handler->fadeOut);
  float during = s.fade->color.a;
  s.handler->Progressed();
  ChainScene::Tick(1);
  EXPECT_TRUE(s.handler->fadeIn);
  EXPECT_NEAR(s.fade->color.a, during + 1 / 60.f, 1e-5f);
}

TEST_F(ObjectiveChain, PausedGameHoldsTheFade) {
  ChainScene s(11);
  s.Begin();
  s.handler->Progressed();
  ChainScene::Tick(6);
  float a = s.fade->color.a;
  s.ui->ShowDialog("paused");
  ChainScene::Seconds(3);
  EXPECT_FLOAT_EQ(s.fade->color.a, a);
  s.CloseDialog();
  ChainScene::Tick(1);
  EXPECT_GT(s.fade->color.a, a);
}

TEST_F(ObjectiveChain, LastReportDuringAFadeCompletesAndTheFadeEndsCleanly) {
  ChainScene s(11, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 2});
  s.Begin();
  s.handler->Progressed();
  ChainScene::Tick(5);
  // This report brings Progress to the chain length of 2 and asks for completion, but it doesn't
  // stop the fade that is 5 frames in; that one must still finish and hide its overlay.
  s.handler->Progressed();
  EXPECT_TRUE(s.ui->IsInvoking("ShowLevelComplete"));
  ChainScene::Seconds(2);
  EXPECT_FALSE(s.handler->fading);
  EXPECT_FALSE(s.fade->gameObject()->activeSelf());
}

// Delayed operations count game time: a dialog that pauses the game holds them.
struct DelayedCase {
  const char* name;
  // Counts from 1, while E takes an index, so level 4 is checked through E(3, 0, 1).
  int level;
  int steps;             // reports after the start
  bool stepOpensDialog;  // the last step raises its own dialog
  float delay;
  std::function<bool(const ChainScene&)> done;
};

// Each row is driven to the step that starts its operation, then checked three times: after a long
// pause, just before its delay is up and just after. For a delay of 2 s that means 5 s paused,
// then 1.9 s and 2.1 s of game time.
TEST_F(ObjectiveChain, DelayedOperationsWaitWhileADialogPausesTheGame) {
  const DelayedCase cases[] = {
      {"SetTerget (level 4)", 4, 0, false, 0.5f,
       [](const ChainScene& s) { return s.chase->target.get() == s.E(3, 0, 1); }},
      {"VehicleMakeActive (level 7)", 7, 2, false, 2.0f,
       [](const ChainScene& s) { return s.props[3]->activeSelf(); }},
      {"VehicleMakeActiveLevel9 (level 9)", 9, 2, false, 2.0f,
       [](const ChainScene& s) { return s.props[3]->activeSelf(); }},
      {"EnableIt (level 9)", 9, 3, true, 1.0f,
       [](const ChainScene& s) { return ChainScene::Driving(s.E(8, 3, 2)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetAll();
    ChainScene s(c.level);
    s.handler->InitObjeiveMech();
    ChainScene::Tick(4);  // step 0 has run
    for (int i = 1; i <= c.steps; ++i) {
      // Dialogs are closed around each report so that the clock runs, except at a last step that
      // raises its own: there the dialog must stay open as the pause under test. Level 9 with
      // three steps closes them around reports 1 and 2 only.
      if (i < c.steps || !c.stepOpensDialog) s.CloseDialog();
      s.handler->Progressed();
      if (i < c.steps) s.CloseDialog();
    }
    if (!c.stepOpensDialog) s.ui->ShowDialog("The statement");
    ASSERT_EQ(Time::timeScale, 0);
    ChainScene::Seconds(c.delay + 3);
    EXPECT_FALSE(c.done(s)) << "ran while paused";
    s.CloseDialog();
    ChainScene::Seconds(c.delay - 0.1f);
    EXPECT_FALSE(c.done(s)) << "ran early";
    ChainScene::Seconds(0.2f);
    if (c.level == 7 || c.level == 9) s.CloseDialog();  // these operations raise a dialog
    EXPECT_TRUE(c.done(s));
  }
}

}  // namespace
}  // namespace game::testing
