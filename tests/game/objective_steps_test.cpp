// Every scripted step of levels 1 to 10, row by row: who drives, what is frozen or locked, which
// parts move, what the camera follows, which dialog is up and what the log says.
#include <functional>
#include <map>

#include "objective_fixture.h"

namespace game::testing {
namespace {

using S = ChainScene;
using Check = std::function<void(S&, const engine::LogCapture&)>;

struct Row {
  int level;  // stored level number
  int step;
  bool delayed;  // checked after the step's delayed operations had time to run
  // Receives the scene as the step left it and a log that holds the lines of this step alone, so
  // line counts start from 0 at each step.
  Check check;
};

// These texts are compared as a whole, spaces and punctuation included, so a change of wording in
// the game has to be repeated here.
const char* kAnotherCar = "Another Car ? Lets go for it.";
const char* kJob = "Another job ? Lets go for it.";
const char* kDrive = "Another Driving job ? Transport loaded cars to the destination.";

// Requires both moving parts to run backwards. This is not the plain opposite of PartsForward: if
// the two parts disagree, or one has direction 0, both helpers return false.
bool PartsBack(const S& s) {
  return s.scaler->direction() < 0 && s.trailorPart->direction() < 0;
}
bool PartsForward(const S& s) {
  return s.scaler->direction() > 0 && s.trailorPart->direction() > 0;
}
// Released for the drive, the truck gets the camera and the active-vehicle place back.
bool TruckDriving(const S& s) {
  return s.TruckReleased() && s.chase->target.get() == s.truck &&
         vehicle::ActivePlayerVehicle::Get() == s.truckCar;
}
// The level index l counts from 0, so a row for level 3 passes 2. Element 0 of a step is its slot,
// and the slot counts as open when its box collider is enabled.
bool SlotOpen(const S& s, int l, int o) {
  return s.E(l, o, 0)->GetComponent<engine::BoxCollider>()->enabled();
}
// Looks at element 1 of steps 0 and 1, the two loaded cars. Each must have a dynamic body with a
// constraints value of exactly 10; one car that differs is enough to fail.
bool Settled(const S& s, int l) {
  for (int o : {0, 1}) {
    auto* rb = s.E(l, o, 1)->GetComponent<engine::Rigidbody>();
    if (rb->isKinematic || rb->constraints != 10) return false;
  }
  return true;
}
// Matches whole lines, not parts of them. Counting "Target" on level 6 therefore skips the line
// "progress  is target", which differs in both length and case.
int Count(const engine::LogCapture& log, const std::string& text) {
  int n = 0;
  for (auto& l : log.lines()) n += l.text == text;
  return n;
}
// The forklift levels' delayed camera and active-vehicle hand-over.
void TargetSet(S& s, const engine::LogCapture& log, int l) {
  // Camera target and active vehicle must both be element 1 of the level's first step, the
  // forklift. The single "Target" line shows that the delayed call ran once and not again during
  // the wait.
  EXPECT_EQ(s.chase->target.get(), s.E(l, 0, 1));
  EXPECT_EQ(vehicle::ActivePlayerVehicle::Get(),
            s.E(l, 0, 1)->GetComponent<vehicle::CarController>());
  EXPECT_EQ(Count(log, "Target"), 1);
}

// The table is built on the first call and then shared. The test picks rows by level and step, so
// their order is free, and a step may have both an immediate and a delayed row. A row with a
// higher step number makes the test play that level further.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // Level 1: two cars up the ramps.
      {1, 0, false,
       [](S& s, auto&) {
         // Step 0 hands the player from the truck to the first car: the truck is frozen and muted,
         // the trailer locked, the parts run back, and the camera follows the car.
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(PartsBack(s));
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_FALSE(s.E(0, 0, 0)->activeSelf());
         EXPECT_TRUE(s.Muted());
         EXPECT_TRUE(S::Driving(s.E(0, 0, 1)));
         EXPECT_EQ(s.chase->target.get(), s.E(0, 0, 1));
         EXPECT_TRUE(s.trigger->trailorObject->activeSelf());
       }},
      {1, 1, false,
       [](S& s, auto&) {
         EXPECT_TRUE(SlotOpen(s, 0, 1));
         EXPECT_TRUE(S::Driving(s.E(0, 1, 1)));
         EXPECT_TRUE(s.DialogOpen(kAnotherCar));
       }},
      {1, 2, false,
       [](S& s, auto&) {
         // With both cars loaded the parts run forward again and both bodies are settled. This
         // step opens no dialog, so the panel must still be closed from the step before.
         EXPECT_TRUE(PartsForward(s));
         EXPECT_TRUE(s.trigger->cameraView->activeSelf());
         EXPECT_TRUE(Settled(s, 0));
         EXPECT_FALSE(s.panel->activeSelf());
       }},
      // Level 2: a drive with cargo set 0.
      {2, 0, false, [](S& s, auto&) { EXPECT_TRUE(s.props[0]->activeSelf()); }},
      // Level 3: unload two cars; the second car's wheels wait.
      {3, 0, false,
       [](S& s, const engine::LogCapture& log) {
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_TRUE(PartsBack(s));
         EXPECT_TRUE(s.Muted());
         EXPECT_TRUE(S::Driving(s.E(2, 0, 1)));
         EXPECT_TRUE(s.trigger->trailorObject->activeSelf());
         // The second car is already in the scene while the first is driven, so each of its wheels
         // is checked. The row for step 1 checks that the same wheels are on again.
         for (auto* w : s.E(2, 1, 1)->GetComponentsInChildren<engine::WheelCollider>(true))
           EXPECT_FALSE(w->enabled());
         EXPECT_EQ(Count(log, "Called"), 2);
       }},
      {3, 1, false,
       [](S& s, auto&) {
         for (auto* w : s.E(2, 1, 1)->GetComponentsInChildren<engine::WheelCollider>(true))
           EXPECT_TRUE(w->enabled());
         EXPECT_TRUE(SlotOpen(s, 2, 1));
         EXPECT_TRUE(S::Driving(s.E(2, 1, 1)));
         EXPECT_TRUE(s.DialogOpen(kAnotherCar));
       }},
      // Level 4: forklift loading.
      {4, 0, false,
       [](S& s, auto&) {
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_TRUE(s.Muted());
         EXPECT_TRUE(S::Driving(s.E(3, 0, 1)));
         // The camera has no target at this point, since the hand-over is only scheduled. The
         // delayed row for the same step checks the result through TargetSet.
         EXPECT_EQ(s.chase->target.get(), nullptr) << "the camera follows 0.5 s later";
         EXPECT_TRUE(s.handler->IsInvoking("SetTerget"));
       }},
      {4, 0, true, [](S& s, const engine::LogCapture& log) { TargetSet(s, log, 3); }},
      {4, 1, false,
       [](S& s, auto&) {
         EXPECT_TRUE(s.DialogOpen(kJob));
         EXPECT_TRUE(SlotOpen(s, 3, 1));
       }},
      // Level 5: a drive with cargo set 1.
      {5, 0, false, [](S& s, auto&) { EXPECT_TRUE(s.props[1]->activeSelf()); }},
      // Level 6: forklift unloading.
      {6, 0, false,
       [](S& s, const engine::LogCapture& log) {
         // The two spaces in this text matter, because Count compares the line exactly.
         EXPECT_EQ(Count(log, "progress  is 0"), 1);
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_TRUE(s.Muted());
         EXPECT_TRUE(S::Driving(s.E(5, 0, 1)));
         EXPECT_TRUE(s.props[1]->activeSelf());
         EXPECT_TRUE(s.handler->IsInvoking("SetTerget"));
         EXPECT_EQ(Count(log, "progress  is target"), 1);
       }},
      {6, 0, true, [](S& s, const engine::LogCapture& log) { TargetSet(s, log, 5); }},
      {6, 1, false,
       [](S& s, const engine::LogCapture& log) {
         EXPECT_EQ(Count(log, "progress  is 1"), 1);
         EXPECT_TRUE(s.DialogOpen(kJob));
         EXPECT_TRUE(SlotOpen(s, 5, 1));
       }},
      // Level 7: load two cars, then drive.
      {7, 0, false,
       [](S& s, auto&) {
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(PartsBack(s));
         EXPECT_TRUE(S::Driving(s.E(6, 0, 1)));
         EXPECT_TRUE(s.trigger->scalerObject->activeSelf());
         // Both sides of the swap are checked: the scaler object is shown and the animated object
         // is hidden.
         EXPECT_FALSE(s.trigger->ObjectAnimate->activeSelf());
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_EQ(s.chase->target.get(), s.E(6, 0, 1));
         EXPECT_TRUE(s.Muted());
         EXPECT_TRUE(s.trigger->trailorObject->activeSelf());
       }},
      {7, 1, false,
       [](S& s, auto&) {
         EXPECT_TRUE(SlotOpen(s, 6, 1));
         EXPECT_TRUE(S::Driving(s.E(6, 1, 1)));
         EXPECT_TRUE(s.DialogOpen(kJob));
       }},
      {7, 2, false,
       [](S& s, auto&) {
         // The truck can drive again at once, but its cargo set is still hidden here. The loaded
         // cars give way to that set later, which the delayed row checks.
         EXPECT_TRUE(Settled(s, 6));
         EXPECT_TRUE(PartsForward(s));
         EXPECT_FALSE(s.Muted());
         EXPECT_FALSE(s.TrailerLocked());
         EXPECT_TRUE(TruckDriving(s));
         EXPECT_FALSE(s.props[3]->activeSelf());
       }},
      {7, 2, true,
       [](S& s, auto&) {
         // The two cars driven by the player disappear and cargo set 3 takes their place. The
         // dialog belongs to this later part too, so it is not expected in the immediate row.
         EXPECT_TRUE(s.props[3]->activeSelf());
         EXPECT_FALSE(s.E(6, 0, 1)->activeSelf());
         EXPECT_FALSE(s.E(6, 1, 1)->activeSelf());
         EXPECT_TRUE(s.DialogOpen(kDrive));
       }},
      // Level 8: forklift loading, then drive.
      {8, 0, false,
       [](S& s, auto&) {
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_TRUE(s.Muted());
         EXPECT_TRUE(S::Driving(s.E(7, 0, 1)));
         EXPECT_TRUE(s.trigger->trailorObject->activeSelf());
       }},
      {8, 0, true, [](S& s, const engine::LogCapture& log) { TargetSet(s, log, 7); }},
      {8, 1, false,
       [](S& s, auto&) {
         EXPECT_TRUE(SlotOpen(s, 7, 1));
         EXPECT_TRUE(s.DialogOpen("Another job ? loaded another cars to the Transport Truck."));
       }},
      {8, 2, false,
       [](S& s, auto&) {
         // Unlike level 7, nothing here waits: the truck is released, elements 1 to 3 of the first
         // step are hidden, cargo set 1 is shown and the dialog opens, all within the step.
         EXPECT_TRUE(TruckDriving(s));
         for (int k : {1, 2, 3}) EXPECT_FALSE(s.E(7, 0, k)->activeSelf()) << k;
         EXPECT_FALSE(s.TrailerLocked());
         EXPECT_FALSE(s.Muted());
         EXPECT_TRUE(s.props[1]->activeSelf());
         EXPECT_TRUE(s.DialogOpen(kDrive));
       }},
      // Level 9: load two cars, carry them, unload them.
      {9, 0, false,
       [](S& s, const engine::LogCapture& log) {
         EXPECT_EQ(Count(log, "Current Progress 0"), 1);
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(PartsBack(s));
         EXPECT_TRUE(S::Driving(s.E(8, 0, 1)));
         EXPECT_TRUE(s.Muted());
         EXPECT_TRUE(s.trigger->scalerObject->activeSelf());
         EXPECT_FALSE(s.trigger->ObjectAnimate->activeSelf());
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_EQ(s.chase->target.get(), s.E(8, 0, 1));
         EXPECT_TRUE(s.trigger->trailorObject->activeSelf());
       }},
      {9, 1, false,
       [](S& s, const engine::LogCapture& log) {
         EXPECT_EQ(Count(log, "Current Progress 1"), 1);
         EXPECT_TRUE(SlotOpen(s, 8, 1));
         EXPECT_TRUE(S::Driving(s.E(8, 1, 1)));
         EXPECT_TRUE(s.DialogOpen(kJob));
       }},
      {9, 2, false,
       [](S& s, auto&) {
         EXPECT_TRUE(PartsForward(s));
         EXPECT_TRUE(Settled(s, 8));
         EXPECT_FALSE(s.TrailerLocked());
         EXPECT_TRUE(TruckDriving(s));
         EXPECT_FALSE(s.Muted());
         // The exchange of cars for cargo is scheduled by method name, so the name must stay the
         // same here and in the handler. The delayed row sees its result.
         EXPECT_TRUE(s.handler->IsInvoking("VehicleMakeActiveLevel9"));
       }},
      {9, 2, true,
       [](S& s, auto&) {
         EXPECT_TRUE(s.props[3]->activeSelf());
         EXPECT_FALSE(s.E(8, 0, 1)->activeSelf());
         EXPECT_FALSE(s.E(8, 1, 1)->activeSelf());
         EXPECT_TRUE(s.DialogOpen(kDrive));
       }},
      {9, 3, false,
       [](S& s, auto&) {
         // The truck is moved to the place of element 0 of step 3. The test puts that element at
         // (40, 0, -12) beforehand, so a truck left at the origin would fail.
         EXPECT_EQ(s.truck->transform.position(), s.E(8, 3, 0)->transform.position());
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_TRUE(PartsBack(s));
         // The reverse of the exchange in step 2: the cargo set is hidden and real objects,
         // elements 1 to 3, stand in for it so that they can be unloaded.
         EXPECT_FALSE(s.props[3]->activeSelf());
         for (int k : {1, 2, 3}) EXPECT_TRUE(s.E(8, 3, k)->activeSelf()) << k;
         EXPECT_TRUE(s.handler->IsInvoking("EnableIt"));
         EXPECT_TRUE(s.DialogOpen(kJob));
         EXPECT_TRUE(s.Muted());
       }},
      {9, 3, true, [](S& s, auto&) { EXPECT_TRUE(S::Driving(s.E(8, 3, 2))); }},
      {9, 4, false,
       [](S& s, auto&) {
         // The car to drive now is element 1 of step 3, not of step 4, as both cars to unload
         // belong to the earlier step. Element 2 was driven first, then element 1.
         EXPECT_TRUE(s.E(8, 4, 0)->activeSelf());
         EXPECT_TRUE(S::Driving(s.E(8, 3, 1)));
         EXPECT_TRUE(s.DialogOpen(kJob));
       }},
      // Level 10: forklift loading, then drive (the truck is not muted here).
      {10, 0, false,
       [](S& s, auto&) {
         EXPECT_TRUE(s.TruckFrozen());
         EXPECT_TRUE(s.TrailerLocked());
         EXPECT_FALSE(s.Muted());
         EXPECT_TRUE(S::Driving(s.E(9, 0, 1)));
         EXPECT_TRUE(s.trigger->trailorObject->activeSelf());
       }},
      {10, 0, true, [](S& s, const engine::LogCapture& log) { TargetSet(s, log, 9); }},
      {10, 1, false,
       [](S& s, auto&) {
         EXPECT_TRUE(SlotOpen(s, 9, 1));
         EXPECT_TRUE(s.DialogOpen(kJob));
       }},
      {10, 2, false,
       [](S& s, auto&) {
         // Same immediate hand-over as on level 8: truck released, elements 1 to 3 hidden, cargo
         // set 1 shown. Sound is not checked, as this level did not mute the truck in step 0.
         EXPECT_TRUE(TruckDriving(s));
         for (int k : {1, 2, 3}) EXPECT_FALSE(s.E(9, 0, k)->activeSelf()) << k;
         EXPECT_FALSE(s.TrailerLocked());
         EXPECT_TRUE(s.DialogOpen(kDrive));
         EXPECT_TRUE(s.props[1]->activeSelf());
       }},
  };
  return rows;
}

using ObjectiveSteps = ObjectiveTest;

TEST_F(ObjectiveSteps, EveryScriptedStepOfLevelsOneToTen) {
  std::map<int, int> lastStep;
  // A missing entry starts at 0, so this finds the highest listed step: 4 for level 9 and 0 for
  // level 2. The map also makes the levels run in ascending order.
  for (const Row& r : Rows()) lastStep[r.level] = std::max(lastStep[r.level], r.step);
  for (auto [level, last] : lastStep) {
    engine::ResetAll();
    S s(level);
    // The truck starts as the scene has it: driving, trailer free, parts forward.
    s.truckCar->SetEnabled(true);
    // Starting from a free truck makes the frozen state found in step 0 the work of that step and
    // not a leftover of the setup.
    s.truckBody->isKinematic = false;
    s.E(8, 3, 0)->transform.SetPosition({40, 0, -12});
    for (int step = 0; step <= last; ++step) {
      SCOPED_TRACE("level " + std::to_string(level) + " step " + std::to_string(step));
      // A fresh capture for each step covers its immediate and its delayed part. Lines from
      // earlier steps are not counted, while a line from the wait still counts for this step.
      engine::LogCapture log;
      if (step == 0) {
        // Step 0 is started by the initialiser, later steps by Progressed. The four frames last
        // about 0.067 s, well under the 0.5 s camera delay, so the forklift rows can still see the
        // target empty.
        s.handler->InitObjeiveMech();
        S::Tick(4);
      } else {
        // No frame runs before the checks, so immediate rows see only what the call itself did.
        s.handler->Progressed();
      }
      for (const Row& r : Rows())
        if (r.level == level && r.step == step && !r.delayed) r.check(s, log);
      // The step's own dialog is closed before the wait, so that a dialog seen by a delayed row
      // must have been opened during the wait.
      s.CloseDialog();
      // Long enough for the 0.5 s camera hand-over and the other delayed operations to finish
      // before the second pass and before the next step.
      S::Seconds(2.5f);
      for (const Row& r : Rows())
        if (r.level == level && r.step == step && r.delayed) r.check(s, log);
      // Closes what the wait may have opened, so the next step starts without a dialog.
      s.CloseDialog();
    }
  }
}

TEST_F(ObjectiveSteps, StepsNotListedDoNothing) {
  // Level 2's chain goes on past step 0 with no actions; level 1 has none past step 2.
  for (int level : {1, 2}) {
    engine::ResetAll();
    S s(level);
    s.Begin();
    // Two advances bring the chain to step 2, the last one listed for level 1. Dialogs are closed
    // on the way because the panel must be found closed at the end.
    for (int i = 1; i <= 2; ++i) {
      s.handler->Progressed();
      s.CloseDialog();
    }
    // Delayed operations of the earlier steps run out first. Otherwise they could change the truck
    // or write to the log after the snapshot and be blamed on step 3.
    S::Seconds(2);
    // The two levels leave the truck in different states, so the test compares before and after
    // instead of expecting fixed values.
    bool truckDriving = s.truckCar->enabled();
    bool truckKinematic = s.truckBody->isKinematic;
    engine::LogCapture log;
    s.handler->Progressed();  // step 3
    EXPECT_EQ(s.truckCar->enabled(), truckDriving);
    EXPECT_EQ(s.truckBody->isKinematic, truckKinematic);
    EXPECT_FALSE(s.panel->activeSelf());
    // The message after the check is built only when the check fails, so front() is read only when
    // the log has a line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  }
}

}  // namespace
}  // namespace game::testing
