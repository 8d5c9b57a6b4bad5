// Lifecycle of behaviours through a recording probe: every callback is appended to one list, and
// each case is a table of steps with the callbacks that step must produce, in order.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_file.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "tests/engine/engine_fixture.h"

namespace lifecycle_test {
using namespace engine;

// Probes in the whole program append here, and the fixture empties it around each test. Entries
// read "Who.Callback", for example "A2.Awake".
std::vector<std::string> g_events;
// "Label.Callback" -> extra work the probe does inside that callback.
std::map<std::string, std::function<void(Component&)>> g_hooks;
bool g_recordFrameParts = false;  // FixedUpdate and LateUpdate too (frame order test)

// A component that turns its callbacks into entries of g_events. Each override goes through Rec,
// so a hook can act from inside the callback, at the moment when game code would.
class LifeProbe : public Component {
 public:
  std::string label;
  int fixedUpdates = 0;
  int updates = 0;
  int lateUpdates = 0;

  // Two probes on one object share the object's name, so the second gets a label in the scene text
  // to keep their entries apart: the probes on A record as "A" and "A2".
  std::string Who() const { return label.empty() ? name() : label; }
  void Rec(const char* what) {
    std::string key = Who() + "." + what;
    // The entry goes in before the hook runs, so whatever the hook sets off is listed after the
    // callback that caused it.
    g_events.push_back(key);
    // The hook runs from its place in the map. It must not erase its own entry or clear the map
    // while it runs, because that would destroy the function being executed; the tests remove
    // hooks after Tick has returned.
    if (auto it = g_hooks.find(key); it != g_hooks.end()) it->second(*this);
  }
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void FixedUpdate() override {
    // The counter rises whether or not the callback is recorded, so tests can count fixed steps
    // without having them in the event lists.
    ++fixedUpdates;
    // Copies the delta as seen from inside a fixed step, where it has to be the step length and
    // not the frame length.
    fixedDelta = Time::deltaTime;
    if (g_recordFrameParts) Rec("FixedUpdate");
  }
  void Update() override {
    ++updates;
    Rec("Update");
  }
  void LateUpdate() override {
    ++lateUpdates;
    if (g_recordFrameParts) Rec("LateUpdate");
  }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void Ping() { Rec("Ping"); }
  float fixedDelta = 0;
};

// Registration is what lets a scene text name the type as "LifeProbe" and set its label. The name
// is also what typeName() returns.
HAULER_COMPONENT(LifeProbe) {
  t.Field("label", &LifeProbe::label).Op("Ping", &LifeProbe::Ping);
}

using enginetest::EngineTest;
using Events = std::vector<std::string>;

// One row of a test table. The events recorded while act runs must equal expect exactly, in order
// and in number, so an empty expect demands silence.
struct Step {
  std::string what;
  std::function<void()> act;
  Events expect;
};

// Uses EXPECT and not ASSERT because ASSERT can only be used in functions that return void. A
// failed search is reported and the test goes on with a null pointer, so callers that dereference
// the result at once need the path to exist.
GameObject* Obj(const std::string& path) {
  GameObject* g = Engine::Get().Find(path);
  EXPECT_NE(g, nullptr) << path;
  return g;
}
// Picks the index-th probe of the object, in the order that GetComponents gives: index 1 on "/A"
// is the one labelled A2. Returns null when there is no such object or too few probes.
LifeProbe* ProbeAt(const std::string& path, int index = 0) {
  GameObject* g = Obj(path);
  if (!g) return nullptr;
  auto all = g->GetComponents<LifeProbe>();
  return size_t(index) < all.size() ? all[size_t(index)] : nullptr;
}

// The ASSERT leaves only this function, not the test that called it, so a broken scene text also
// shows up as missing events in the step.
void LoadText(const std::string& text) {
  auto build = SceneBuilder::FromText(text, "life.json");
  ASSERT_TRUE(build.ok()) << build.error;
  // The roots are moved into the engine, so build must not be used for them afterwards. The switch
  // happens inside this call, which is why the load steps see Awake and OnEnable without a Tick.
  Engine::Get().SwitchScene(std::move(build.roots));
}
// One frame of 1/60 s. This is shorter than the fixed step of 0.02 s, so some frames contain no
// FixedUpdate at all.
void Tick() {
  Engine::Get().Tick(1.0f / 60.0f);
}

// Fixture that gives each test an empty event list and no hooks, and runs the step tables.
class Lifecycle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Comes after the base class has set up, so anything recorded during that is dropped as well.
    g_events.clear();
    g_hooks.clear();
    g_recordFrameParts = false;
  }
  void TearDown() override {
    // Hooks go first. Some of them capture locals of the test body by reference, and those locals
    // are gone by now, so a callback raised during the base teardown must not find a hook to run.
    g_hooks.clear();
    EngineTest::TearDown();
    // Cleared last, because the base teardown may still make probes record.
    g_events.clear();
  }
  // Runs the steps in order on one world, so each step starts from the state the previous one
  // left. A mismatch does not stop the run: the later steps still report, and their failures may
  // only follow from the first one.
  void Run(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      g_events.clear();
      steps[i].act();
      EXPECT_EQ(g_events, steps[i].expect) << "step " << i << ": " << steps[i].what;
    }
  }
};

// Covers the ways a probe can be held back at load: Off is inactive itself, OffKid is active but
// sits under it, and the first probe of B is disabled on an active object.
constexpr const char* kLoadScene = R"({
  "objects": [
    { "name": "A", "components": [ { "type": "LifeProbe" }, { "type": "LifeProbe", "label": "A2" } ],
      "children": [
        { "name": "A1", "components": [ { "type": "LifeProbe" } ] },
        { "name": "Off", "active": false, "components": [ { "type": "LifeProbe" } ],
          "children": [ { "name": "OffKid", "components": [ { "type": "LifeProbe" } ] } ] }
      ] },
    { "name": "B", "components": [ { "type": "LifeProbe", "enabled": false },
                                   { "type": "LifeProbe", "label": "B2" } ],
      "children": [ { "name": "B1", "components": [ { "type": "LifeProbe" } ] } ] }
  ]
})";

// Creation goes depth first, an object's components before its children, and each component gets
// Awake and OnEnable together before the next one is touched. The disabled probe on B still gets
// Awake. Off and OffKid get nothing, and they stay silent in both frames.
TEST_F(Lifecycle, SceneLoadCreatesAndEnablesAllBeforeAnyStart) {
  Run({
      {"load",
       [] { LoadText(kLoadScene); },
       {"A.Awake", "A.OnEnable", "A2.Awake", "A2.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake",
        "B2.Awake", "B2.OnEnable", "B1.Awake", "B1.OnEnable"}},
      {"first frame: starts, then updates",
       Tick,
       {"A.Start", "A2.Start", "A1.Start", "B2.Start", "B1.Start", "A.Update", "A2.Update",
        "A1.Update", "B2.Update", "B1.Update"}},
      {"second frame: updates only",
       Tick,
       {"A.Update", "A2.Update", "A1.Update", "B2.Update", "B1.Update"}},
  });
}

// Kid is active itself and sleeps only because of its parent, while Kid2 is switched off on its
// own account as well.
constexpr const char* kSubtreeScene = R"({
  "objects": [
    { "name": "A", "components": [ { "type": "LifeProbe" } ] },
    { "name": "Off", "active": false, "components": [ { "type": "LifeProbe" } ],
      "children": [
        { "name": "Kid", "components": [ { "type": "LifeProbe" } ] },
        { "name": "Kid2", "active": false, "components": [ { "type": "LifeProbe" } ] }
      ] }
  ]
})";

// An object counts as active only when it and its ancestors are. Its own flag can change silently
// under an inactive parent and takes effect later: Kid is switched off while Off is inactive, so
// reactivating Off enables Off and Kid2 but not Kid.
TEST_F(Lifecycle, ActivationAndDeactivationOfSubtrees) {
  Run({
      {"load", [] { LoadText(kSubtreeScene); }, {"A.Awake", "A.OnEnable"}},
      {"frame", Tick, {"A.Start", "A.Update"}},
      {"a child under an inactive parent stays asleep",
       [] { Obj("/Off/Kid2")->SetActive(true); },
       {}},
      {"activating the parent creates its subtree now",
       [] { Obj("/Off")->SetActive(true); },
       {"Off.Awake", "Off.OnEnable", "Kid.Awake", "Kid.OnEnable", "Kid2.Awake", "Kid2.OnEnable"}},
      {"they start before their first update",
       Tick,
       {"Off.Start", "Kid.Start", "Kid2.Start", "A.Update", "Off.Update", "Kid.Update",
        "Kid2.Update"}},
      {"deactivating disables the whole subtree",
       [] { Obj("/Off")->SetActive(false); },
       {"Off.OnDisable", "Kid.OnDisable", "Kid2.OnDisable"}},
      {"nothing of it updates", Tick, {"A.Update"}},
      {"deactivating a child of an inactive parent says nothing",
       [] { Engine::Get().Find("/Off/Kid")->SetActive(false); },
       {}},
      {"reactivating enables again, no second Awake",
       [] { Obj("/Off")->SetActive(true); },
       {"Off.OnEnable", "Kid2.OnEnable"}},
      {"no second Start", Tick, {"A.Update", "Off.Update", "Kid2.Update"}},
      {"setting the same state twice is silent", [] { Obj("/Off")->SetActive(true); }, {}},
  });
}

// Being disabled holds back OnEnable, Start and Update, but not Awake, which depends on the object
// being active. Start is then owed until the first frame in which the component is enabled, and is
// paid once.
TEST_F(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  // The table is built before its first step runs, so the lambdas capture p by reference. A copy
  // would still be null in the steps that follow the load.
  LifeProbe* p = nullptr;
  Run({
      {"load",
       [&] {
         LoadText(
             R"({"objects":[{"name":"A","components":[{"type":"LifeProbe","enabled":false}]}]})");
         p = ProbeAt("/A");
       },
       {"A.Awake"}},
      {"no start, no update", Tick, {}},
      {"enable", [&] { p->SetEnabled(true); }, {"A.OnEnable"}},
      {"start then update", Tick, {"A.Start", "A.Update"}},
      {"disable", [&] { p->SetEnabled(false); }, {"A.OnDisable"}},
      {"no update while disabled", Tick, {}},
      {"enable again", [&] { p->SetEnabled(true); }, {"A.OnEnable"}},
      {"Start ran once only", Tick, {"A.Update"}},
  });
  EXPECT_TRUE(p->isActiveAndEnabled());
}

// Start is not tied to the first OnEnable. Disabling the probe before a frame has passed leaves
// the Start pending, and the first frame after the next OnEnable delivers it.
TEST_F(Lifecycle, EnabledAndDisabledBeforeItsFirstFrameStartsLater) {
  LifeProbe* p = nullptr;
  Run({
      {"load",
       [&] {
         LoadText(R"({"objects":[{"name":"A","components":[{"type":"LifeProbe"}]}]})");
         p = ProbeAt("/A");
       },
       {"A.Awake", "A.OnEnable"}},
      {"disable before the first frame", [&] { p->SetEnabled(false); }, {"A.OnDisable"}},
      {"a disabled behaviour does not start", Tick, {}},
      {"enable", [&] { p->SetEnabled(true); }, {"A.OnEnable"}},
      {"starts now", Tick, {"A.Start", "A.Update"}},
  });
}

// Deactivation from inside Awake takes effect at once: the same probe gets no OnEnable, and
// neither A2 nor Kid is created. The rest of the load goes on with B. Activating A later resumes
// where it stopped, so the first probe gets only its OnEnable while A2 and Kid start from Awake.
TEST_F(Lifecycle, AwakeThatDeactivatesItsOwnObject) {
  // The key matches the unlabelled probe on A only; the other one records as "A2.Awake".
  g_hooks["A.Awake"] = [](Component& c) { c.gameObject()->SetActive(false); };
  Run({
      {"load",
       [] {
         LoadText(R"({"objects":[{"name":"A","components":[{"type":"LifeProbe"},
                      {"type":"LifeProbe","label":"A2"}],
                      "children":[{"name":"Kid","components":[{"type":"LifeProbe"}]}]},
                     {"name":"B","components":[{"type":"LifeProbe"}]}]})");
       },
       {"A.Awake", "B.Awake", "B.OnEnable"}},
      {"frame", Tick, {"B.Start", "B.Update"}},
      {"activation finishes the job without a second Awake",
       [] {
         g_hooks.clear();
         Obj("/A")->SetActive(true);
       },
       {"A.OnEnable", "A2.Awake", "A2.OnEnable", "Kid.Awake", "Kid.OnEnable"}},
  });
}

TEST_F(Lifecycle, ComponentsAddedAtRunTime) {
  GameObject* live = nullptr;
  GameObject* off = nullptr;
  Run({
      {"create",
       [&] {
         live = Engine::Get().CreateObject("Live");
         off = Engine::Get().CreateObject("Off");
         // Has to come before the probe is added, or the probe would be created and enabled on the
         // spot.
         off->SetActive(false);
       },
       {}},
      {"added to an active object: created and enabled at once",
       [&] { live->AddComponent<LifeProbe>(); },
       {"Live.Awake", "Live.OnEnable"}},
      {"added to an inactive object: nothing yet", [&] { off->AddComponent<LifeProbe>(); }, {}},
      {"frame", Tick, {"Live.Start", "Live.Update"}},
      {"activation creates it", [&] { off->SetActive(true); }, {"Off.Awake", "Off.OnEnable"}},
      {"frame", Tick, {"Off.Start", "Live.Update", "Off.Update"}},
  });
  // Both probes came from AddComponent in C++ and not from a scene text, and the type information
  // has to be there all the same.
  EXPECT_NE(live->GetComponent<LifeProbe>()->typeInfo(), nullptr);
  EXPECT_EQ(live->GetComponent<LifeProbe>()->typeName(), "LifeProbe");
}

// Destroy only marks the object. Kid and B still update in that frame, and the teardown runs after
// the updates, parent before child, with OnDisable directly followed by OnDestroy for each
// component.
TEST_F(Lifecycle, DestructionHappensAtTheEndOfTheFrame) {
  // A Ref turns false and gives null once its target has been destroyed, so it can be tested after
  // the object is gone, where a plain pointer would dangle.
  Ref<GameObject> a, kid;
  Ref<LifeProbe> kidProbe;
  Run({
      {"load",
       [&] {
         LoadText(R"({"objects":[
           {"name":"A","components":[{"type":"LifeProbe"}],
            "children":[{"name":"Kid","components":[{"type":"LifeProbe"}]}]},
           {"name":"B","components":[{"type":"LifeProbe"}]}]})");
         a = Obj("/A");
         kid = Obj("/A/Kid");
         kidProbe = ProbeAt("/A/Kid");
       },
       {"A.Awake", "A.OnEnable", "Kid.Awake", "Kid.OnEnable", "B.Awake", "B.OnEnable"}},
      {"frame", Tick, {"A.Start", "Kid.Start", "B.Start", "A.Update", "Kid.Update", "B.Update"}},
      {"A destroys itself in Update: the frame runs on, then OnDisable, OnDestroy",
       [&] {
         // Removed again once Tick has returned, since the hook must not clear the map it is
         // running from.
         g_hooks["A.Update"] = [&](Component& c) {
           Destroy(c.gameObject());
           // Still alive until the end of the frame, though searches no longer see it.
           EXPECT_TRUE(a);
           EXPECT_TRUE(c.gameObject()->destroyRequested());
           EXPECT_EQ(Engine::Get().Find("/A"), nullptr);
         };
         Tick();
         g_hooks.clear();
       },
       {"A.Update", "Kid.Update", "B.Update", "A.OnDisable", "A.OnDestroy", "Kid.OnDisable",
        "Kid.OnDestroy"}},
      {"gone", Tick, {"B.Update"}},
  });
  EXPECT_FALSE(a);
  EXPECT_FALSE(kid);
  EXPECT_FALSE(kidProbe);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(Engine::Get().Find("/A"), nullptr);
  // A took Kid with it, which leaves B as the only root.
  EXPECT_EQ(Engine::Get().sceneRoots().size(), 1u);
}

// A2 is marked between frames, so it still updates in the next frame and is torn down at its end.
// Off was inactive from the load on and had no Awake, so it disappears without OnDisable or
// OnDestroy.
TEST_F(Lifecycle, DestroyingComponentsAndSleepingObjects) {
  Ref<LifeProbe> second;
  Ref<GameObject> off;
  Run({
      {"load",
       [&] {
         LoadText(R"({"objects":[
           {"name":"A","components":[{"type":"LifeProbe"},{"type":"LifeProbe","label":"A2"}]},
           {"name":"Off","active":false,"components":[{"type":"LifeProbe"}]}]})");
         second = ProbeAt("/A", 1);
         off = Obj("/Off");
       },
       {"A.Awake", "A.OnEnable", "A2.Awake", "A2.OnEnable"}},
      {"frame", Tick, {"A.Start", "A2.Start", "A.Update", "A2.Update"}},
      {"destroy one component and the sleeping object",
       [&] {
         Destroy(second.get());
         Destroy(off.get());
         Destroy(off.get());  // twice is harmless
         // A destroyed component no longer shows up in searches.
         auto left = Obj("/A")->GetComponents<LifeProbe>();
         EXPECT_EQ(left.size(), 1u);
       },
       {}},
      {"end of frame: only the one that was created hears of it",
       Tick,
       {"A.Update", "A2.Update", "A2.OnDisable", "A2.OnDestroy"}},
  });
  EXPECT_FALSE(second);
  EXPECT_FALSE(off);
  EXPECT_EQ(Obj("/A")->components().size(), 1u);
}

// The delay of 0.5 s is 30 frames of 1/60 s. After 29 frames 0.483 s have passed and the object
// must live; after 31 frames it is 0.517 s and it must be gone. Frame 30 is left untested because
// rounding could decide it either way.
TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
  auto* g = Engine::Get().CreateObject("Doomed");
  g->AddComponent<LifeProbe>();
  Ref<GameObject> ref(g);
  Destroy(g, 0.5f);
  Time::timeScale = 0;
  // 60 frames are a full second of unscaled time, twice the delay, so a countdown on unscaled time
  // would fail the check below.
  for (int i = 0; i < 60; ++i) Tick();
  EXPECT_TRUE(ref) << "time scale 0 holds a delayed destroy";
  Time::timeScale = 1;
  for (int i = 0; i < 29; ++i) Tick();
  EXPECT_TRUE(ref);
  for (int i = 0; i < 2; ++i) Tick();
  EXPECT_FALSE(ref);
}

// Marking the root keeps its child too. At the switch the old scene is torn down before the new
// one is created, so Gone.OnDestroy comes before New.Awake, and the survivors get no callback at
// all.
TEST_F(Lifecycle, ObjectsMarkedToSurviveOutliveASceneLoad) {
  enginetest::TempContent content;
  content.Scene("first", R"({"objects":[
      {"name":"Keeper","components":[{"type":"LifeProbe"}],
       "children":[{"name":"KeeperKid","components":[{"type":"LifeProbe"}]}]},
      {"name":"Gone","components":[{"type":"LifeProbe"}]}]})");
  content.Scene("second", R"({"objects":[{"name":"New","components":[{"type":"LifeProbe"}]}]})");
  // The position in this list is the build index used below: 0 loads "first" and 1 loads "second".
  SceneManager::SetBuildList({"first", "second"});
  g_hooks["Keeper.Awake"] = [](Component& c) { DontDestroyOnLoad(c.gameObject()); };
  Ref<GameObject> keeper;
  Run({
      {"load the first scene",
       [&] { ASSERT_TRUE(SceneManager::LoadImmediately(0)); },
       {"Keeper.Awake", "Keeper.OnEnable", "KeeperKid.Awake", "KeeperKid.OnEnable", "Gone.Awake",
        "Gone.OnEnable"}},
      {"frame",
       Tick,
       {"Keeper.Start", "KeeperKid.Start", "Gone.Start", "Keeper.Update", "KeeperKid.Update",
        "Gone.Update"}},
      {"a load asked for in Update switches at the end of that frame",
       [&] {
         keeper = Obj("/Keeper");
         // The request is made in the middle of the update pass, which must still finish on the
         // old scene.
         g_hooks["Gone.Update"] = [](Component&) { SceneManager::LoadScene(1); };
         Tick();
         g_hooks.erase("Gone.Update");
       },
       {"Keeper.Update", "KeeperKid.Update", "Gone.Update", "Gone.OnDisable", "Gone.OnDestroy",
        "New.Awake", "New.OnEnable"}},
      {"the survivor goes on as if nothing happened",
       Tick,
       {"New.Start", "Keeper.Update", "KeeperKid.Update", "New.Update"}},
  });
  // Stops here when the survivor is gone, because the next line dereferences it.
  ASSERT_TRUE(keeper);
  EXPECT_TRUE(keeper->survivesSceneChange());
  // Survivors are kept in a list apart from the scene's own roots: New is in this one and Keeper
  // in the other. Find searches both.
  EXPECT_EQ(Engine::Get().sceneRoots().size(), 1u);
  EXPECT_EQ(Engine::Get().survivingRoots().size(), 1u);
  EXPECT_EQ(Engine::Get().Find("/Gone"), nullptr);
  EXPECT_EQ(Engine::Get().Find("/Keeper/KeeperKid")->name, "KeeperKid");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

// --- frame order ---

class OrderProbe : public Component {
 public:
  void Update() override {
    g_events.push_back("Update");
    // Frame 2 asks for a delayed call, two coroutines, a destroy and a scene load in one Update,
    // so the order in which they are served is fixed by the engine and not by when they were
    // requested. The test on the frame number makes it happen once.
    if (Time::frameCount == 2) {
      // A delay of 0 does not mean at once: the call comes after the update pass, so Victim.Update
      // is recorded before it.
      Invoke("Fire", 0);
      StartCoroutine(NextFrameRoutine());
      StartCoroutine(EndOfFrameRoutine());
      Destroy(Engine::Get().Find("/Victim"));
      SceneManager::LoadScene(0);
    }
  }
  void FixedUpdate() override { g_events.push_back("FixedUpdate"); }
  void LateUpdate() override { g_events.push_back("LateUpdate"); }
  void Fire() { g_events.push_back("Invoke"); }
  Routine NextFrameRoutine() {
    // Resumes in frame 3 after the updates and before LateUpdate.
    co_await NextFrame();
    g_events.push_back("Routine.NextFrame");
  }
  Routine EndOfFrameRoutine() {
    // Resumes in the same frame after LateUpdate, and still before destroyed objects are torn down
    // and the scene is switched.
    co_await WaitForEndOfFrame();
    g_events.push_back("Routine.EndOfFrame");
  }
};
// Registers Fire under the name that Update passes to Invoke.
HAULER_COMPONENT(OrderProbe) {
  t.Op("Fire", &OrderProbe::Fire);
}

TEST_F(Lifecycle, FrameOrderFollowsTheDocumentedSteps) {
  enginetest::TempContent content;
  content.Scene("next", R"({"objects":[{"name":"Next","components":[{"type":"LifeProbe"}]}]})");
  SceneManager::SetBuildList({"next"});
  auto* driver = Engine::Get().CreateObject("Driver");
  // The load in frame 2 would otherwise destroy the driver together with its waiting coroutine,
  // and frame 3 could not show Routine.NextFrame.
  DontDestroyOnLoad(driver);
  driver->AddComponent<OrderProbe>();
  Engine::Get().CreateObject("Victim")->AddComponent<LifeProbe>();
  Engine::Get().Tick(0.02f);  // frame 1
  // Drops the creation callbacks and all of frame 1, so the next list holds frame 2 alone.
  g_events.clear();
  Engine::Get().Tick(0.02f);  // frame 2: one fixed step
  // The FixedUpdate and LateUpdate entries come from the driver; the victim's probe counts its own
  // without recording them.
  EXPECT_EQ(g_events, (Events{"FixedUpdate", "Update", "Victim.Update", "Invoke", "LateUpdate",
                              "Routine.EndOfFrame", "Victim.OnDisable", "Victim.OnDestroy",
                              "Next.Awake", "Next.OnEnable"}));
  g_events.clear();
  Engine::Get().Tick(0.02f);  // frame 3
  // Next was created at the end of frame 2 and starts at the head of frame 3, ahead even of the
  // fixed step.
  EXPECT_EQ(g_events, (Events{"Next.Start", "FixedUpdate", "Update", "Next.Update",
                              "Routine.NextFrame", "LateUpdate"}));
}

// A program that ends with objects still in the world must exit cleanly (the sanitizer build
// reports any touch of freed tables on the way out).
TEST(LifecycleExit, ObjectsAliveAtExitAreReleasedCleanly) {
  // In this style the child process runs the test program again from the start instead of carrying
  // on from a fork, so it has an engine of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit runs the destructors of static objects while Left is still in the world. A crash on
  // that path ends the child with something other than code 0 and fails the test.
  EXPECT_EXIT(
      {
        Engine::Get().CreateObject("Left")->AddComponent<LifeProbe>();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// --- the frame passes reach every type that overrides them ---

int g_privateLate = 0, g_unregisteredFixed = 0, g_midLate = 0;
// The override is private here although it is public in the base. Calls through the base still
// reach it, and working out the passes must not miss it.
class PrivateLate : public Component {
 private:
  void LateUpdate() override { ++g_privateLate; }
};
HAULER_COMPONENT(PrivateLate) {}
// Has no registration on purpose: a component added from C++ must get its fixed updates without
// one.
class Unregistered : public Component {
 public:
  void FixedUpdate() override { ++g_unregisteredFixed; }
};
class MidBase : public Component {
 public:
  void LateUpdate() override { ++g_midLate; }
};
// Overrides nothing itself. Its LateUpdate comes from MidBase, so looking only at the members this
// class declares would miss the pass.
class MidDerived : public MidBase {};
HAULER_COMPONENT(MidDerived) {}
class Thrower : public Component {
 public:
  void Update() override { throw std::runtime_error("update failed"); }
};
HAULER_COMPONENT(Thrower) {}

// Checked at compile time: the passes of a type follow from the callbacks it overrides, whether
// these are public, private or inherited.
static_assert(FramePassesOf<LifeProbe>() == kAllFramePasses);
static_assert(FramePassesOf<Thrower>() == kUpdatePass);
static_assert(FramePassesOf<PrivateLate>() == kLateUpdatePass);
static_assert(FramePassesOf<MidDerived>() == kLateUpdatePass);

TEST_F(Lifecycle, FramePassesReachEveryOverride) {
  // The counters are globals and keep their values when the test is repeated in one process.
  g_privateLate = g_unregisteredFixed = g_midLate = 0;
  auto* g = Engine::Get().CreateObject("G");
  g->AddComponent<PrivateLate>();
  g->AddComponent<Unregistered>();
  g->AddComponent<MidDerived>();
  // A frame of 0.02 s is exactly one fixed step, so the fixed counter reaches the same 3 as the
  // late ones.
  for (int i = 0; i < 3; ++i) Engine::Get().Tick(0.02f);
  EXPECT_EQ(g_privateLate, 3);
  EXPECT_EQ(g_unregisteredFixed, 3);
  EXPECT_EQ(g_midLate, 3);
}

// The exception is caught per component. Bad sits between the other two, so After.Update shows
// that the pass went on behind it, and the second frame shows that the engine keeps running.
TEST_F(Lifecycle, AThrowingUpdateIsLoggedAndTheOthersRunOn) {
  LogCapture log;
  Engine::Get().CreateObject("Before")->AddComponent<LifeProbe>();
  Engine::Get().CreateObject("Bad")->AddComponent<Thrower>();
  Engine::Get().CreateObject("After")->AddComponent<LifeProbe>();
  // Removes the Awake and OnEnable entries made by AddComponent.
  g_events.clear();
  Tick();
  Tick();
  EXPECT_EQ(g_events, (Events{"Before.Start", "After.Start", "Before.Update", "After.Update",
                              "Before.Update", "After.Update"}));
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "Update of Thrower on 'Bad': update failed"));
}

// --- fixed steps and time ---

struct FixedCase {
  const char* name;
  // Seconds handed to Tick, before clamping and scaling.
  float frame;
  int frames;
  float timeScale;
  int expectFixed;
};

// The expected count is the clamped frame time times scale, summed and divided by the 0.02 s step.
// Half speed: 100 * 0.02 * 0.5 = 1 s, which is 50 steps. One long frame: 0.333 / 0.02 = 16.7, so
// 16 steps. Three long frames give 50 and not 3 * 16 = 48, because the remainder of each frame is
// carried into the next.
TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
  const FixedCase cases[] = {
      {"50 Hz frames: one step each", 0.02f, 50, 1, 50},
      {"60 Hz for one second", 1.0f / 60, 60, 1, 50},
      {"60 Hz for ten seconds", 1.0f / 60, 600, 1, 500},
      {"30 Hz for two seconds", 1.0f / 30, 60, 1, 100},
      {"double speed", 0.01f, 100, 2, 100},
      {"half speed", 0.02f, 100, 0.5f, 50},
      {"time scale 0: none", 1.0f / 60, 120, 0, 0},
      {"negative scale reads as 0", 1.0f / 60, 60, -1, 0},
      {"a long frame is clamped to 1/3 s", 1.0f, 1, 1, 16},
      {"three long frames", 5.0f, 3, 1, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh world, otherwise the time scale and the carried remainder of the
    // case before would shift its count.
    engine::ResetAll();
    auto* p = Engine::Get().CreateObject("P")->AddComponent<LifeProbe>();
    Engine::Get().Tick(0);  // starts it without moving time
    Time::timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) Engine::Get().Tick(c.frame);
    EXPECT_EQ(p->fixedUpdates, c.expectFixed);
    // The extra one is the Tick(0) above. Update and LateUpdate run once per frame at every scale
    // in the table, including 0 and -1.
    EXPECT_EQ(p->updates, c.frames + 1);
    EXPECT_EQ(p->lateUpdates, c.frames + 1);
    // With no fixed step the probe never took a reading, and fixedDelta still has its initial 0.
    if (c.expectFixed > 0) {
      EXPECT_FLOAT_EQ(p->fixedDelta, 0.02f) << "deltaTime inside FixedUpdate";
    }
  }
}

// The clamp to 1/3 s comes first and the scale second, so the 10 s frame counts as 0.333 s
// unscaled and 0.167 s scaled. At scale 0 the scaled clock stands still while the unscaled one
// goes on, and a negative frame counts as 0.
TEST_F(Lifecycle, TimeReadsScaledAndClampedFrameTimes) {
  Time::timeScale = 0.5f;
  Engine::Get().Tick(0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(Time::time, 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledTime, 0.1f);
  Engine::Get().Tick(10.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0.5f / 3.0f);
  EXPECT_FLOAT_EQ(Time::unscaledTime, 0.1f + 1.0f / 3.0f);
  Time::timeScale = 0;
  Engine::Get().Tick(0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0);
  EXPECT_FLOAT_EQ(Time::time, 0.05f + 0.5f / 3.0f);
  EXPECT_FLOAT_EQ(Time::unscaledTime, 0.2f + 1.0f / 3.0f);
  EXPECT_EQ(Time::frameCount, 3);
  Engine::Get().Tick(-1.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0);
}

// A long run at 60 Hz keeps time and fixed steps exact enough that nothing drifts by a frame.
TEST_F(Lifecycle, TimeDoesNotDriftOverALongRun) {
  auto* p = Engine::Get().CreateObject("P")->AddComponent<LifeProbe>();
  // 36000 frames make 600 s, and 600 / 0.02 = 30000 fixed steps.
  const int frames = 60 * 60 * 10;  // ten minutes
  for (int i = 0; i < frames; ++i) Engine::Get().Tick(1.0f / 60.0f);
  // A float near 600 has a spacing of about 0.00006, so adding up 36000 rounded frame times in one
  // could miss this tolerance.
  EXPECT_NEAR(Time::time, 600.0f, 1e-3f);
  EXPECT_NEAR(p->fixedUpdates, 30000, 1);
}

}  // namespace lifecycle_test
