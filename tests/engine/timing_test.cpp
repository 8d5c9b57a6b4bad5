// Delayed calls by name and timed routines, driven frame by frame.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "tests/engine/engine_fixture.h"

namespace timing_test {
using namespace engine;

using FrameList = std::vector<int>;
FrameList g_fired;  // frame of every Clock.Fire, whichever clock it was
FrameList g_other;

// Test component whose operations note the frame they ran on. The notes go to globals, so they can
// still be read after the component has been destroyed.
class Clock : public Component {
 public:
  int chains = 0;
  // Lets a test run its own code inside Update, in the middle of a frame, instead of between
  // frames.
  std::function<void(Clock&)> onUpdate;
  void Fire() { g_fired.push_back(Time::frameCount); }
  void Other() { g_other.push_back(Time::frameCount); }
  void Chain() {
    ++chains;
    Invoke("Chain", 0);  // again at once: must wait for the next pass, not loop
  }
  void Throw() { throw std::runtime_error("boom"); }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
};
// Invoke finds operations by these strings, so a method left out here cannot be scheduled by name.
HAULER_COMPONENT(Clock) {
  t.Op("Fire", &Clock::Fire)
      .Op("Other", &Clock::Other)
      .Op("Chain", &Clock::Chain)
      .Op("Throw", &Clock::Throw);
}

class Timing : public enginetest::EngineTest {
 protected:
  // The base set-up runs first, before this one uses the engine to create the object. The lists
  // are globals and have to be emptied by hand.
  void SetUp() override {
    EngineTest::SetUp();
    g_fired.clear();
    g_other.clear();
    object_ = Engine::Get().CreateObject("Clock");
    clock_ = object_->AddComponent<Clock>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    g_fired.clear();
    g_other.clear();
  }
  GameObject* object_ = nullptr;
  Clock* clock_ = nullptr;
};

// --- delayed calls ---

struct InvokeCase {
  const char* name;
  float delay;
  // Unscaled seconds passed to each Tick. 1/64 is exact in binary, so sums carry no rounding; 1/60
  // is not, and those cases check that rounding does not shift the frame.
  float frame;
  float timeScale;
  int frames;
  std::function<void(Clock&)> meddle;  // right after scheduling
  FrameList expect;                    // frames on which Fire ran
};

TEST_F(Timing, DelayedCallsTable) {
  auto none = [](Clock&) {};
  // The expected frame is delay / (frame * timeScale): 1 s at 1/64 is frame 64, and at half speed
  // each frame adds only 1/128 s, giving frame 128. An empty list means the call must not run at
  // all.
  const InvokeCase cases[] = {
      {"fires when its time has come", 1.0f, 1.0f / 64, 1, 100, none, {64}},
      {"at 60 Hz one second is sixty frames", 1.0f, 1.0f / 60, 1, 100, none, {60}},
      {"ten seconds at 60 Hz", 10.0f, 1.0f / 60, 1, 700, none, {600}},
      {"counted in scaled time", 1.0f, 1.0f / 64, 0.5f, 200, none, {128}},
      {"time scale 0 holds it", 0.5f, 1.0f / 64, 0, 200, none, {}},
      {"still fires while the object is inactive",
       1.0f,
       1.0f / 64,
       1,
       100,
       [](Clock& c) { c.gameObject()->SetActive(false); },
       {64}},
      {"still fires while the component is disabled",
       1.0f,
       1.0f / 64,
       1,
       100,
       [](Clock& c) { c.SetEnabled(false); },
       {64}},
      {"CancelInvoke by name",
       1.0f,
       1.0f / 64,
       1,
       100,
       [](Clock& c) { c.CancelInvoke("Fire"); },
       {}},
      {"CancelInvoke of everything",
       1.0f,
       1.0f / 64,
       1,
       100,
       [](Clock& c) { c.CancelInvoke(); },
       {}},
      {"cancelling another operation leaves it",
       1.0f,
       1.0f / 64,
       1,
       100,
       [](Clock& c) { c.CancelInvoke("Other"); },
       {64}},
      {"zero delay fires in the next invoke step", 0, 1.0f / 64, 1, 3, none, {1}},
      {"a negative delay is a zero delay", -5, 1.0f / 64, 1, 3, none, {1}},
      {"scheduled twice fires twice, earliest first",
       1.0f,
       1.0f / 64,
       1,
       100,
       [](Clock& c) { c.Invoke("Fire", 0.5f); },
       {32, 64}},
      {"destroying the component cancels it",
       1.0f,
       1.0f / 64,
       1,
       100,
       [](Clock& c) { Destroy(&c); },
       {}},
      {"destroying the object cancels it",
       1.0f,
       1.0f / 64,
       1,
       100,
       [](Clock& c) { Destroy(c.gameObject()); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from a fresh engine so frames count from the beginning. The fixture's own
    // clock is not used after this; each case makes its own.
    engine::ResetAll();
    g_fired.clear();
    auto* clock = Engine::Get().CreateObject("Clock")->AddComponent<Clock>();
    Time::timeScale = c.timeScale;
    clock->Invoke("Fire", c.delay);
    // Runs while the call is pending and before the first frame, so each case shows what the
    // change does to a call already scheduled.
    c.meddle(*clock);
    for (int i = 0; i < c.frames; ++i) Engine::Get().Tick(c.frame);
    EXPECT_EQ(g_fired, c.expect);
  }
}

TEST_F(Timing, IsInvokingTracksPendingCalls) {
  EXPECT_FALSE(clock_->IsInvoking());
  clock_->Invoke("Fire", 0.5f);
  clock_->Invoke("Other", 1.0f);
  EXPECT_TRUE(clock_->IsInvoking("Fire"));
  EXPECT_TRUE(clock_->IsInvoking("Other"));
  EXPECT_FALSE(clock_->IsInvoking("Chain"));
  EXPECT_TRUE(clock_->IsInvoking());
  clock_->CancelInvoke("Other");
  EXPECT_FALSE(clock_->IsInvoking("Other"));
  EXPECT_TRUE(clock_->IsInvoking());
  // 40 frames of 1/64 s make 0.625 s, enough for the call due at 0.5 s, which is frame 32.
  Frames(40, 1.0f / 64);
  EXPECT_EQ(g_fired, FrameList{32});
  EXPECT_FALSE(clock_->IsInvoking("Fire"));
  EXPECT_FALSE(clock_->IsInvoking());
  EXPECT_TRUE(g_other.empty());
}

// The 100 frames at scale 0 add no scaled time, so the whole delay is still to come: 0.25 * 64 =
// 16 more frames, and the call runs on frame 116.
TEST_F(Timing, TimeScaleZeroHoldsThenReleases) {
  clock_->Invoke("Fire", 0.25f);
  Time::timeScale = 0;
  Frames(100, 1.0f / 64);
  EXPECT_TRUE(g_fired.empty());
  EXPECT_TRUE(clock_->IsInvoking("Fire"));
  Time::timeScale = 1;
  Frames(16, 1.0f / 64);
  EXPECT_EQ(g_fired, FrameList{116});
}

TEST_F(Timing, AFreedSlotDoesNotInheritACall) {
  clock_->Invoke("Fire", 0.5f);
  Destroy(object_);
  // A frame passes between the destruction and the new object, so the old slots can be free for
  // reuse by then.
  Frames(1);
  // New objects may reuse the freed slots; the old call must not reach them.
  auto* again = Engine::Get().CreateObject("Again")->AddComponent<Clock>();
  Frames(60);
  EXPECT_TRUE(g_fired.empty());
  EXPECT_FALSE(again->IsInvoking());
}

// Chain schedules itself again with zero delay on each run. Three frames must give three runs; if
// the same pass took up new calls, it would not end.
TEST_F(Timing, ACallThatReschedulesItselfWaitsForTheNextFrame) {
  clock_->Invoke("Chain", 0);
  Frames(3);
  EXPECT_EQ(clock_->chains, 3);
}

TEST_F(Timing, BadOrThrowingCallsAreLoggedNotFatal) {
  LogCapture log;
  clock_->Invoke("NoSuchOperation", 0.1f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no operation 'NoSuchOperation'"));
  // A name that is not registered is refused when it is scheduled, not when the delay runs out, so
  // nothing is left pending.
  EXPECT_FALSE(clock_->IsInvoking("NoSuchOperation"));
  // Throw and Fire fall due in the same pass, with the throwing one scheduled first.
  clock_->Invoke("Throw", 0);
  clock_->Invoke("Fire", 0);
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
  EXPECT_EQ(g_fired, FrameList{1}) << "a throwing call does not stop the ones after it";
}

// --- routines ---

Routine WaitSeconds(float s, FrameList* out) {
  // The list is written after the wait, so it holds the frame of the resumption. The routine keeps
  // only the pointer, so the list has to outlive it.
  co_await WaitForSeconds(s);
  out->push_back(Time::frameCount);
}
Routine WaitRealtime(float s, FrameList* out) {
  co_await WaitForSecondsRealtime(s);
  out->push_back(Time::frameCount);
}
Routine WaitNextFrame(FrameList* out) {
  co_await NextFrame();
  out->push_back(Time::frameCount);
}
Routine WaitEndOfFrame(FrameList* out) {
  co_await WaitForEndOfFrame();
  out->push_back(Time::frameCount);
}
Routine EveryFrame(FrameList* out) {
  // Has no end of its own. The entry is made before the yield, so the first one is written as soon
  // as the routine starts.
  for (;;) {
    out->push_back(Time::frameCount);
    co_yield Time::frameCount;
  }
}

struct WaitCase {
  const char* name;
  // A factory and not a finished Routine, because the list it writes to is created only when the
  // case runs.
  std::function<Routine(FrameList*)> make;
  float frame;
  float timeScale;
  int frames;
  std::function<void(Clock&, const RoutineHandle&)> meddle;
  FrameList expect;
  // Tells a routine that is still waiting from one that was stopped; in both cases the list of
  // frames stays empty.
  bool stillWaiting;
};

TEST_F(Timing, RoutineWaitsTable) {
  auto none = [](Clock&, const RoutineHandle&) {};
  // Binds the wait length now and takes the list later, which gives the shape that WaitCase::make
  // needs.
  auto seconds = [](float s) { return [s](FrameList* o) { return WaitSeconds(s, o); }; };
  auto realtime = [](float s) { return [s](FrameList* o) { return WaitRealtime(s, o); }; };
  auto next = [](FrameList* o) { return WaitNextFrame(o); };
  auto end = [](FrameList* o) { return WaitEndOfFrame(o); };
  const WaitCase cases[] = {
      {"scaled seconds", seconds(1), 1.0f / 64, 1, 100, none, {64}, false},
      {"scaled seconds at 60 Hz", seconds(1), 1.0f / 60, 1, 100, none, {60}, false},
      {"scaled seconds at half speed", seconds(1), 1.0f / 64, 0.5f, 200, none, {128}, false},
      {"time scale 0 holds a scaled wait", seconds(0.1f), 1.0f / 64, 0, 200, none, {}, true},
      {"realtime seconds ignore the scale", realtime(1), 1.0f / 64, 0.5f, 100, none, {64}, false},
      {"realtime seconds run at time scale 0", realtime(1), 1.0f / 64, 0, 100, none, {64}, false},
      {"next frame", next, 1.0f / 60, 1, 5, none, {1}, false},
      {"next frame comes at time scale 0", next, 1.0f / 60, 0, 5, none, {1}, false},
      {"end of frame", end, 1.0f / 60, 1, 5, none, {1}, false},
      {"deactivating the object stops it",
       seconds(1),
       1.0f / 64,
       1,
       100,
       [](Clock& c, const RoutineHandle&) { c.gameObject()->SetActive(false); },
       {},
       false},
      {"deactivating a parent stops it",
       seconds(1),
       1.0f / 64,
       1,
       100,
       [](Clock& c, const RoutineHandle&) {
         auto* parent = Engine::Get().CreateObject("Parent");
         // The clock's own active flag stays set; only the parent is switched off, and that must
         // stop the routine too.
         c.transform().SetParent(&parent->transform);
         parent->SetActive(false);
       },
       {},
       false},
      {"reactivating does not revive it",
       seconds(1),
       1.0f / 64,
       1,
       100,
       [](Clock& c, const RoutineHandle&) {
         // Off and on again before any frame has run: the stop has to take effect at the moment of
         // deactivation, or the routine would carry on.
         c.gameObject()->SetActive(false);
         c.gameObject()->SetActive(true);
       },
       {},
       false},
      {"disabling the component leaves it running",
       seconds(1),
       1.0f / 64,
       1,
       100,
       [](Clock& c, const RoutineHandle&) { c.SetEnabled(false); },
       {64},
       false},
      {"destroying the component stops it",
       seconds(1),
       1.0f / 64,
       1,
       100,
       [](Clock& c, const RoutineHandle&) { Destroy(&c); },
       {},
       false},
      {"destroying the object stops it",
       seconds(1),
       1.0f / 64,
       1,
       100,
       [](Clock& c, const RoutineHandle&) { Destroy(c.gameObject()); },
       {},
       false},
      {"StopCoroutine",
       seconds(1),
       1.0f / 64,
       1,
       100,
       [](Clock& c, const RoutineHandle& h) { c.StopCoroutine(h); },
       {},
       false},
      {"StopAllCoroutines",
       seconds(1),
       1.0f / 64,
       1,
       100,
       [](Clock& c, const RoutineHandle&) { c.StopAllCoroutines(); },
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetAll();
    auto* clock = Engine::Get().CreateObject("Clock")->AddComponent<Clock>();
    FrameList got;
    Time::timeScale = c.timeScale;
    RoutineHandle h = clock->StartCoroutine(c.make(&got));
    EXPECT_TRUE(h.running());
    c.meddle(*clock, h);
    for (int i = 0; i < c.frames; ++i) Engine::Get().Tick(c.frame);
    EXPECT_EQ(got, c.expect);
    EXPECT_EQ(h.running(), c.stillWaiting);
    // One more frame before counting, so that the engine has had its chance to drop routines that
    // have ended.
    Engine::Get().Tick(c.frame);
    EXPECT_EQ(Engine::Get().routines().count(), c.stillWaiting ? 1u : 0u)
        << "finished routines are dropped";
  }
}

// Rounding of the clock must not make a wait a frame longer depending on when it began.
TEST_F(Timing, OneSecondIsSixtyFramesFromAnyFrame) {
  FrameList resumed, expect;
  // Starts a routine and a delayed call on each frame from 0 to 599, each due 60 frames later. The
  // last pair is due at 659, which the 60 extra frames after the loop cover.
  for (int f = 0; f < 600; ++f) {
    clock_->StartCoroutine(WaitSeconds(1, &resumed));
    clock_->Invoke("Fire", 1);
    expect.push_back(f + 60);
    Frames(1);
  }
  Frames(60);
  // Lists only the entries that differ, as start frame and actual frame. Taking 60 from the
  // expected frame gives the start back.
  auto late = [&](const FrameList& got) {
    std::string out;
    for (size_t i = 0; i < got.size() && i < expect.size(); ++i)
      if (got[i] != expect[i])
        out += " " + std::to_string(expect[i] - 60) + "->" + std::to_string(got[i]);
    return out;
  };
  EXPECT_EQ(resumed, expect) << "start->resume:" << late(resumed);
  EXPECT_EQ(g_fired, expect) << "start->fire:" << late(g_fired);
}

TEST_F(Timing, WaitsStartedInsideAFrame) {
  FrameList next, end;
  clock_->onUpdate = [&](Clock& c) {
    // Both waits begin during Update of frame 5, so that frame's end is still ahead and the
    // end-of-frame wait finishes without another frame.
    if (Time::frameCount == 5) {
      c.StartCoroutine(WaitNextFrame(&next));
      c.StartCoroutine(WaitEndOfFrame(&end));
    }
  };
  Frames(8);
  EXPECT_EQ(next, FrameList{6}) << "next frame means the next one";
  EXPECT_EQ(end, FrameList{5}) << "end of frame means this one's end";
}

TEST_F(Timing, YieldingAValueWaitsOneFrame) {
  FrameList seen;
  clock_->StartCoroutine(EveryFrame(&seen));
  Frames(3);
  // Three frames give four entries, because StartCoroutine runs the body up to its first yield at
  // once, while the frame count is still 0.
  EXPECT_EQ(seen, (FrameList{0, 1, 2, 3}));
}

// Yields 1 on starting, 2 on frame 1 and "three" on frame 2, then goes on in frame 3. The flag
// makes it finish at the end of that frame instead of earlier in it.
Routine Producer(bool endWithEndOfFrame, FrameList* done) {
  co_yield 1;
  co_yield 2;
  co_yield std::string("three");
  if (endWithEndOfFrame) co_await WaitForEndOfFrame();
  done->push_back(Time::frameCount);
}
Routine Consumer(RoutineHandle producer, std::any* got, FrameList* when) {
  std::any v = co_await producer;
  *got = v;
  when->push_back(Time::frameCount);
}

TEST_F(Timing, WaitingOnAnotherRoutineHandsBackItsLastValue) {
  for (bool endOfFrame : {false, true}) {
    SCOPED_TRACE(endOfFrame ? "producer ends at the end of a frame" : "producer ends in step 5");
    engine::ResetAll();
    auto* clock = Engine::Get().CreateObject("Clock")->AddComponent<Clock>();
    FrameList producerDone, consumerDone;
    std::any got;
    RoutineHandle p = clock->StartCoroutine(Producer(endOfFrame, &producerDone));
    clock->StartCoroutine(Consumer(p, &got, &consumerDone));
    Frames(1);
    EXPECT_EQ(std::any_cast<int>(p.lastValue()), 2);
    Frames(5);
    EXPECT_EQ(producerDone, FrameList{3});
    // When the producer ends at the end of frame 3, its waiter resumes on frame 4; when it ends
    // earlier in the frame, the waiter still resumes on frame 3.
    EXPECT_EQ(consumerDone, FrameList{endOfFrame ? 4 : 3});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(std::any_cast<std::string>(got), "three");
  }
}

TEST_F(Timing, WaitingOnAFinishedRoutineGoesOnAtOnce) {
  FrameList done;
  std::any got;
  clock_->onUpdate = [&](Clock& c) {
    if (Time::frameCount != 2) return;
    // Stopped before it could resume, so it adds nothing to done and has yielded no value. The
    // single entry, 2, comes from Consumer going on in the same frame, and got stays empty.
    RoutineHandle quick = c.StartCoroutine(WaitEndOfFrame(&done));
    c.StopCoroutine(quick);
    c.StartCoroutine(Consumer(quick, &got, &done));
  };
  Frames(3);
  EXPECT_EQ(done, FrameList{2});
  EXPECT_FALSE(got.has_value());
}

TEST_F(Timing, DeactivationStopsRoutinesButNotDelayedCalls) {
  FrameList resumed;
  RoutineHandle h = clock_->StartCoroutine(WaitSeconds(1, &resumed));
  clock_->Invoke("Fire", 1);
  Frames(10, 1.0f / 64);
  object_->SetActive(false);
  Frames(10, 1.0f / 64);
  object_->SetActive(true);
  // 10 + 10 + 80 frames in all. The delayed call counts straight through the inactive stretch and
  // runs on frame 64, when the routine too would have resumed had it lived.
  Frames(80, 1.0f / 64);
  EXPECT_TRUE(resumed.empty());
  EXPECT_FALSE(h.running());
  EXPECT_EQ(g_fired, FrameList{64});
}

TEST_F(Timing, RoutinesCannotStartOnAnInactiveObject) {
  LogCapture log;
  FrameList got;
  object_->SetActive(false);
  // A refused start still returns a handle, one that reports not running, so callers can hold it
  // like any other.
  RoutineHandle h = clock_->StartCoroutine(WaitNextFrame(&got));
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
  Frames(3);
  EXPECT_TRUE(got.empty());
}

// The coroutine frame itself must go when a routine is stopped, or its locals leak.
struct Sentinel {
  // Points to the test's counter of live instances, which shows whether a routine's locals were
  // destroyed.
  int* alive;
  explicit Sentinel(int* a) : alive(a) { ++*alive; }
  ~Sentinel() { --*alive; }
};
Routine HoldsASentinel(int* alive) {
  Sentinel s(alive);
  // The wait is far longer than the test, so s can go only when the suspended coroutine frame is
  // destroyed.
  co_await WaitForSeconds(100);
}
Routine DeactivatesItself(Clock* c, int* alive, FrameList* after) {
  Sentinel s(alive);
  co_await NextFrame();
  c->gameObject()->SetActive(false);
  after->push_back(Time::frameCount);  // the rest of this step still runs
  co_await NextFrame();
  // Must not be reached: a -1 in the list would mean the routine was resumed after its object had
  // been deactivated.
  after->push_back(-1);
}
Routine Throws(int* alive) {
  Sentinel s(alive);
  co_await NextFrame();
  throw std::runtime_error("routine failed");
}

TEST_F(Timing, StoppedRoutinesReleaseTheirFrames) {
  LogCapture log;
  int alive = 0;
  FrameList after;
  auto* other = Engine::Get().CreateObject("Other")->AddComponent<Clock>();
  clock_->StartCoroutine(HoldsASentinel(&alive));
  other->StartCoroutine(HoldsASentinel(&alive));
  other->StartCoroutine(Throws(&alive));
  auto* self = Engine::Get().CreateObject("Self")->AddComponent<Clock>();
  self->StartCoroutine(DeactivatesItself(self, &alive, &after));
  // All four already count before any frame has run, since each body runs to its first wait on
  // starting.
  EXPECT_EQ(alive, 4);
  Frames(2);
  EXPECT_EQ(after, FrameList{1});
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "routine failed"));
  // During the first frame one routine throws and another deactivates its own object, so 4 - 2 = 2
  // remain. Destroying clock_ takes the third, and ResetAll the last.
  EXPECT_EQ(alive, 2);
  Destroy(clock_);
  Frames(1);
  EXPECT_EQ(alive, 1);
  engine::ResetAll();
  EXPECT_EQ(alive, 0);
}

}  // namespace timing_test

namespace timing_test {

class StepCounter : public Component {
 public:
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};
// Registered with an empty body, since nothing here is called by name.
HAULER_COMPONENT(StepCounter) {}

// No time scale or step length can make one frame run fixed steps without end.
TEST_F(Timing, AFrameRunsBoundedFixedStepsWhateverTheScale) {
  struct Case {
    float scale;
    float frame;
    int steps;            // fixed steps the frame runs
    float scaleAfter;     // the time scale the loop kept
    const char* warning;  // nullptr: none
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The counts fit a fixed step of 0.02 s: 100 * 1/60 = 1.667 s makes 83 steps, while a frame of
  // 1/3 s at that scale would pass the limit and is cut to 100. Refused scales fall back to 1, but
  // -1 is kept and runs no steps.
  const Case cases[] = {
      {1, 1.0f / 60, 0, 1, nullptr},  // under one step
      {100, 1.0f / 60, 83, 100, nullptr},
      {100, 1.0f / 3, 100, 100, "fixed steps; dropped"},
      {1e9f, 1.0f / 60, 0, 1, "time scale 1e+09 refused"},
      {inf, 1.0f / 60, 0, 1, "time scale inf refused"},
      {std::nanf(""), 1.0f / 60, 0, 1, "time scale nan refused"},
      {-1, 1.0f / 60, 0, -1, nullptr},  // reads as paused
  };
  auto* counter = object_->AddComponent<StepCounter>();
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + ", frame " + std::to_string(c.frame));
    Time::timeScale = 1;
    Engine::Get().Tick(0.01f);  // the frame before is a normal one
    counter->steps = 0;
    LogCapture log;
    Time::timeScale = c.scale;
    Engine::Get().Tick(c.frame);
    EXPECT_LE(counter->steps, Time::maximumFixedStepsPerFrame);
    // One step either way is allowed because time left from the frame before counts too: 0.01 +
    // 1/60 = 0.0267 s already holds one step where the table says 0.
    EXPECT_NEAR(counter->steps, c.steps, 1);
    EXPECT_EQ(Time::timeScale, c.scaleAfter);
    if (c.warning)
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << log.lines().size();
    else
      EXPECT_TRUE(log.lines().empty());
    // The clocks stay together: the next normal frame runs a normal number of steps.
    Time::timeScale = 1;
    // 0.1 s should run about 5 steps. Had the dropped time been kept, this frame would run many
    // more.
    counter->steps = 0;
    Engine::Get().Tick(0.1f);
    EXPECT_NEAR(counter->steps, 5, 1);
  }
}

TEST_F(Timing, ADroppedBacklogIsLoggedOncePerStreak) {
  object_->AddComponent<StepCounter>();
  LogCapture log;
  Time::timeScale = 100;
  for (int i = 0; i < 10; ++i) Engine::Get().Tick(1.0f / 3);
  Time::timeScale = 1;
  // A frame within the limit ends the streak, so the next overlong frame is logged again: ten in a
  // row give one warning, and the one after this the second.
  Engine::Get().Tick(1.0f / 60);
  Time::timeScale = 100;
  Engine::Get().Tick(1.0f / 3);
  int warnings = 0;
  for (auto& l : log.lines()) warnings += l.text.find("fixed steps; dropped") != std::string::npos;
  EXPECT_EQ(warnings, 2);
}

}  // namespace timing_test
