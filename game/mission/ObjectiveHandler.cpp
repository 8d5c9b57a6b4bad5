/*
 * Runs a level's chain of objectives and the scripted actions between them. InitObjeiveMech shows
 * the first objective and schedules step 0; after that each Progressed call raises Progress, runs
 * the actions for the new step at once, and then either completes the level or starts a fade.
 * Update drives the fade and swaps the objectives' objects at its darkest point, so step actions
 * run before the swap. The actions find their objects by objective and entry number in the scene
 * data, so the order of those lists matters. Later actions go through Invoke by method name.
 */
#include "game/mission/ObjectiveHandler.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/core/LevelIndex.h"
#include "game/core/PrefsManager.h"
#include "game/mission/LevelManger.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/UIManagerObject.h"
#include "packages/tween/TweenPosition.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/ChaseCamera.h"

namespace game {

using engine::GameObject;

// ---- helpers for the step actions -------------------------------------------------------------
// Scene content can miss a piece a step names; each helper then does nothing for that piece, so
// the rest of the step still runs.
namespace {

void SetActive(GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
void SetActive(const engine::GameObjectRef& g, bool on) {
  SetActive(g.get(), on);
}

// Only a controller on the object itself is switched, not one on a child; SetKinematic treats the
// body in the same way.
void SetController(GameObject* g, bool on) {
  if (!g) return;
  if (auto* c = g->GetComponent<vehicle::CarController>()) c->SetEnabled(on);
}

void SetKinematic(GameObject* g, bool on) {
  if (!g) return;
  if (auto* rb = g->GetComponent<engine::Rigidbody>()) rb->isKinematic = on;
}

// Hand over: the player drives this vehicle now.
void HandOver(GameObject* g) {
  // Both halves are needed: IsDriven rejects a car whose controller is off or whose body is
  // kinematic.
  SetController(g, true);
  SetKinematic(g, false);
}

void PlayTween(const engine::GameObjectRef& g, bool forward) {
  if (!g) return;
  if (auto* tw = g->GetComponent<tween::TweenPosition>()) {
    if (forward)
      tw->PlayForward();
    else
      tw->PlayReverse();
  }
}

// Takes whichever ChaseCamera the scene search returns, while SetTerget goes through the
// drive_Camera field.
void CameraOn(GameObject* target) {
  if (auto* cam = engine::FindObjectOfType<vehicle::ChaseCamera>()) cam->SetTarget(target);
}

// A car handed to the player is also the one the camera follows: left on the car parked before
// (or on the frozen truck), the camera shows the player everything but the car being driven.
void DriveOn(GameObject* car) {
  HandOver(car);
  if (car) CameraOn(car);
}

}  // namespace

// ---- start-up ---------------------------------------------------------------------------------

void ObjectiveHandler::Awake() {
  instance = this;
}

void ObjectiveHandler::Start() {
  Started = false;
  // The same zero-based index LevelManger uses, so level 1 is chain 0 and case 0 of the step
  // script.
  currentLevel = LevelIndex(PrefsManager::GetCurrentLevel());
}

const Level* ObjectiveHandler::Chain() const {
  if (currentLevel < 0 || currentLevel >= int(AllObjectives.size())) return nullptr;
  return &AllObjectives[size_t(currentLevel)];
}

int ObjectiveHandler::ChainLength() const {
  const Level* l = Chain();
  return l ? int(l->All.size()) : 0;
}

GameObject* ObjectiveHandler::Entry(int objective, int entry) const {
  return EntryOf(currentLevel, objective, entry);
}

// All three indexes are checked, so a step may ask for an entry the scene lacks. It gets null,
// which the helpers accept, and the warning names the place. An entry that exists but holds no
// object is treated alike.
GameObject* ObjectiveHandler::EntryOf(int levelIndex, int objective, int entry) const {
  if (levelIndex >= 0 && levelIndex < int(AllObjectives.size())) {
    const auto& all = AllObjectives[size_t(levelIndex)].All;
    if (objective >= 0 && objective < int(all.size())) {
      const auto& objs = all[size_t(objective)].AsociatedObjects;
      if (entry >= 0 && entry < int(objs.size()))
        if (GameObject* g = objs[size_t(entry)].AObject.get()) return g;
    }
  }
  engine::LogWarning("ObjectiveHandler: level index " + std::to_string(levelIndex) +
                     " has no object at objective " + std::to_string(objective) + " entry " +
                     std::to_string(entry));
  return nullptr;
}

// Switches on the objective's whole list. An index past the end does nothing, and SwapObjectives
// relies on that.
void ObjectiveHandler::ActivateObjective(int objective) {
  const Level* l = Chain();
  if (!l || objective < 0 || objective >= int(l->All.size())) return;
  for (const auto& ao : l->All[size_t(objective)].AsociatedObjects) SetActive(ao.AObject, true);
}

void ObjectiveHandler::InitObjeiveMech() {
  Started = true;
  Progress = 0;
  if (!Chain())
    engine::LogWarning("ObjectiveHandler: no objective chain for level index " +
                       std::to_string(currentLevel));
  ActivateObjective(0);
  // Step 0 runs 0.05 seconds after the first objective's objects are switched on, not in the same
  // call.
  Invoke("level_caseScenerio", 0.05f);
}

// ---- advancing and the fade ---------------------------------------------------------------------

void ObjectiveHandler::Progressed() {
  ++Progress;
  // Runs with the new Progress but before the fade, so the next objective's objects may still be
  // off when the step acts on them.
  level_caseScenerio();
  // Progress counts finished objectives. In a chain of 3, the first two reports start a fade and
  // the third completes the level after 2.5 seconds, with no fade of its own. Without a chain the
  // length is 0, so the first report completes the level.
  if (Progress >= ChainLength()) {
    if (UIManagerObject::instance)
      UIManagerObject::instance->ShowLevelCompleteAfter(2.5f);
    else
      engine::LogError("ObjectiveHandler: no HUD controller to complete the level");
    return;
  }
  if (toFade) toFade->gameObject()->SetActive(true);
  fading = true;
  fadeIn = true;
  fadeOut = false;
}

void ObjectiveHandler::Update() {
  if (!Started || !fading) return;
  if (fadeIn) {
    // Alpha rises by 1 a second, so the way from 0 to 0.4 takes 0.4 seconds. Without a fade image
    // the swap happens on the next update, and the objectives still advance.
    if (toFade && toFade->color.a < 0.4f) {
      toFade->color.a += engine::Time::deltaTime;
    } else {
      fadeIn = false;
      fadeOut = true;
      // Called once per fade, because fadeIn is already off by the next update.
      SwapObjectives();
    }
  } else if (fadeOut) {
    // The image is switched off only after its alpha is back to 0 or just below, so the next fade
    // starts from clear.
    if (toFade && toFade->color.a > 0) {
      toFade->color.a -= engine::Time::deltaTime;
    } else {
      fading = fadeIn = fadeOut = false;
      if (toFade) toFade->gameObject()->SetActive(false);
    }
  }
}

void ObjectiveHandler::SwapObjectives() {
  const Level* l = Chain();
  if (!l) return;
  // Progress already names the new objective, so the finished one is one lower: at Progress 1,
  // objective 0 loses its DisableOnNext objects and objective 1 appears. Objects without that mark
  // stay on, which a vehicle needed in later steps depends on.
  int previous = Progress - 1;
  if (previous >= 0 && previous < int(l->All.size()))
    for (const auto& ao : l->All[size_t(previous)].AsociatedObjects)
      if (ao.DisableOnNext) SetActive(ao.AObject, false);
  // The last report may arrive mid-fade; there is no objective past the end to show.
  ActivateObjective(Progress);
}

// ---- step actions -----------------------------------------------------------------------------

TriggerObject* ObjectiveHandler::Truck() const {
  // Reads selectedPlayer, so that has to be refreshed first. A trigger on the truck itself is
  // preferred to one on a child.
  GameObject* g = selectedPlayer.get();
  if (!g) return nullptr;
  if (auto* t = g->GetComponent<TriggerObject>()) return t;
  return g->GetComponentInChildren<TriggerObject>(true);
}

// Switches off control and holds the body still, after which IsDriven is false for the truck. The
// trailer has its own body and needs LockTrailer.
void ObjectiveHandler::FreezeTruck() {
  SetController(selectedPlayer.get(), false);
  SetKinematic(selectedPlayer.get(), true);
}

void ObjectiveHandler::ReleaseTruck() {
  SetController(selectedPlayer.get(), true);
  SetKinematic(selectedPlayer.get(), false);
  // The camera and the package's active vehicle go back to the truck for the drive; otherwise
  // they stay on the car or forklift just put away and the truck drives off out of view.
  if (GameObject* truck = selectedPlayer.get()) {
    CameraOn(truck);
    if (auto* c = truck->GetComponent<vehicle::CarController>())
      vehicle::ActivePlayerVehicle::Set(c);
  }
}

void ObjectiveHandler::LockTrailer(bool locked) {
  if (TriggerObject* t = Truck()) SetKinematic(t->Trailor.get(), locked);
}

// Moves the trigger's two tweened parts together: false plays them in reverse, true plays them
// forward.
void ObjectiveHandler::Parts(bool forward) {
  if (TriggerObject* t = Truck()) {
    PlayTween(t->scalerObject, forward);
    PlayTween(t->trailorObject, forward);
  }
}

void ObjectiveHandler::Sound(int state) {
  if (TriggerObject* t = Truck()) t->SoundHangler(state);
}

// Entry 0 of an objective is its slot. Its collider is enabled only when the slot's turn comes,
// which keeps the order of the jobs.
void ObjectiveHandler::OpenSlot(int objective) {
  if (GameObject* g = Entry(objective, 0))
    if (auto* box = g->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
}

// Objectives 0 and 1 each hold their car at entry 1. The bodies move again but are pinned in x and
// z, so they can settle in height without sliding along or off the trailer.
void ObjectiveHandler::SettleLoadedCars() {
  for (int o : {0, 1})
    if (GameObject* g = Entry(o, 1))
      if (auto* rb = g->GetComponent<engine::Rigidbody>()) {
        rb->isKinematic = false;
        rb->constraints =
            engine::constraints::kFreezePositionX | engine::constraints::kFreezePositionZ;
      }
}

// Step 1 of the two-car loading and unloading jobs: the second car's slot opens and the player
// takes it over, with a dialog that says so.
void ObjectiveHandler::SecondCar(const std::string& dialog) {
  OpenSlot(1);
  // Entry 1 of objective 1 is the second car. The first one keeps its controller state; nothing
  // here switches it off.
  DriveOn(Entry(1, 1));
  Dialog(dialog);
}

void ObjectiveHandler::Dialog(const std::string& text) {
  if (UIManagerObject::instance)
    UIManagerObject::instance->ShowDialog(text);
  else
    engine::LogError("ObjectiveHandler: no HUD controller for the dialog \"" + text + "\"");
}

// Lets a step call a trigger method that takes a number without testing for the truck each time.
void ObjectiveHandler::TruckCall(void (TriggerObject::*fn)(int), int value) {
  if (TriggerObject* t = Truck()) (t->*fn)(value);
}

void ObjectiveHandler::level_caseScenerio() {
  // Refreshed at every step and before Truck(), which reads it. Without a manager it becomes null
  // and the truck actions do nothing.
  selectedPlayer = LevelManger::instance ? LevelManger::instance->selectPlayer : nullptr;
  TriggerObject* truck = Truck();
  const std::string another = "Another Car ? Lets go for it.";
  const std::string job = "Another job ? Lets go for it.";
  const std::string drive = "Another Driving job ? Transport loaded cars to the destination.";

  switch (currentLevel) {
    case 0:  // level 1: drive two cars up the ramps onto the trailer
      if (Progress == 0) {
        FreezeTruck();
        Parts(false);
        LockTrailer(true);
        SetActive(Entry(0, 0), false);
        Sound(0);
        HandOver(Entry(0, 1));
        CameraOn(Entry(0, 1));
        if (truck) SetActive(truck->trailorObject, true);
      } else if (Progress == 1) {
        SecondCar(another);
      } else if (Progress == 2) {
        // Reached once both cars are loaded: the parts play forward and the cars settle while the
        // truck stays frozen, as this level has no drive.
        Parts(true);
        if (truck) SetActive(truck->cameraView, true);
        SettleLoadedCars();
      }
      break;

    case 1:  // level 2
      if (Progress == 0) TruckCall(&TriggerObject::MakeVehicleActive, 0);
      break;

    case 2: {  // level 3: unload two cars
      // The second car's wheels are off while the first is being driven and come back just before
      // the player takes it over. The list is gathered for both steps because each call starts
      // afresh and keeps nothing from the last.
      std::vector<engine::WheelCollider*> wheels;
      if (GameObject* car = Entry(1, 1))
        wheels = car->GetComponentsInChildren<engine::WheelCollider>(true);
      if (Progress == 0) {
        FreezeTruck();
        LockTrailer(true);
        Parts(false);
        Sound(0);
        DriveOn(Entry(0, 1));
        if (truck) SetActive(truck->trailorObject, true);
        for (auto* w : wheels) {
          w->SetEnabled(false);
          engine::LogDebug("Called");
        }
      } else if (Progress == 1) {
        for (auto* w : wheels) w->SetEnabled(true);
        SecondCar(another);
      }
      break;
    }

    case 3:  // level 4: forklift loading
      if (Progress == 0) {
        FreezeTruck();
        LockTrailer(true);
        Sound(0);
        HandOver(Entry(0, 1));
        // The camera moves to the forklift half a second after the handover, so HandOver is used
        // here and not DriveOn.
        Invoke("SetTerget", 0.5f);
      } else if (Progress == 1) {
        Dialog("Another job ? Lets go for it.");
        // The same forklift does both jobs, so this step opens the second slot and hands over no
        // new vehicle.
        OpenSlot(1);
      }
      break;

    case 4:  // level 5
      if (Progress == 0) TruckCall(&TriggerObject::MakeVehicleActive, 1);
      break;

    case 5:  // level 6: forklift unloading
      engine::LogDebug("progress  is " + std::to_string(Progress));
      if (Progress == 0) {
        // The same two calls as FreezeTruck, with the trailer locked between them.
        SetController(selectedPlayer.get(), false);
        LockTrailer(true);
        SetKinematic(selectedPlayer.get(), true);
        Sound(0);
        HandOver(Entry(0, 1));
        TruckCall(&TriggerObject::MakeVehicleActive, 1);
        Invoke("SetTerget", 0.5f);
        engine::LogDebug("progress  is target");
      } else if (Progress == 1) {
        Dialog(job);
        OpenSlot(1);
      }
      break;

    case 6:  // level 7: load two cars, then drive
      if (Progress == 0) {
        FreezeTruck();
        Parts(false);
        HandOver(Entry(0, 1));
        if (truck) {
          SetActive(truck->scalerObject, true);
          SetActive(truck->ObjectAnimate, false);
        }
        LockTrailer(true);
        CameraOn(Entry(0, 1));
        Sound(0);
        if (truck) SetActive(truck->trailorObject, true);
      } else if (Progress == 1) {
        SecondCar(job);
      } else if (Progress == 2) {
        // The cars still stand on the trailer as the truck is released; VehicleMakeActive switches
        // them off 2 seconds later.
        SettleLoadedCars();
        Parts(true);
        Sound(1);
        LockTrailer(false);
        ReleaseTruck();
        Invoke("VehicleMakeActive", 2.0f);
      }
      break;

    case 7:  // level 8: forklift loading, then drive
      if (Progress == 0) {
        FreezeTruck();
        LockTrailer(true);
        Sound(0);
        HandOver(Entry(0, 1));
        if (truck) SetActive(truck->trailorObject, true);
        Invoke("SetTerget", 0.5f);
      } else if (Progress == 1) {
        OpenSlot(1);
        Dialog("Another job ? loaded another cars to the Transport Truck.");
      } else if (Progress == 2) {
        ReleaseTruck();
        // Entries 1 to 3 of the first objective, the forklift among them, go once control is back
        // with the truck. Doing it after ReleaseTruck means the camera has already left the
        // forklift.
        SetActive(Entry(0, 1), false);
        SetActive(Entry(0, 2), false);
        SetActive(Entry(0, 3), false);
        LockTrailer(false);
        Sound(1);
        TruckCall(&TriggerObject::MakeVehicleActive, 1);
        Dialog(drive);
      }
      break;

    case 8:  // level 9: load, carry, unload
      engine::LogDebug("Current Progress " + std::to_string(Progress));
      if (Progress == 0) {
        FreezeTruck();
        Parts(false);
        HandOver(Entry(0, 1));
        Sound(0);
        if (truck) {
          SetActive(truck->scalerObject, true);
          SetActive(truck->ObjectAnimate, false);
        }
        LockTrailer(true);
        CameraOn(Entry(0, 1));
        if (truck) SetActive(truck->trailorObject, true);
      } else if (Progress == 1) {
        SecondCar(job);
      } else if (Progress == 2) {
        Parts(true);
        SettleLoadedCars();
        LockTrailer(false);
        ReleaseTruck();
        Sound(1);
        Invoke("VehicleMakeActiveLevel9", 2.0f);
      } else if (Progress == 3) {
        // The truck is set on the unloading pose before it is frozen there. If the pose is
        // missing, it is frozen where it stopped.
        if (GameObject* pose = Entry(3, 0); pose && selectedPlayer) {
          selectedPlayer->transform.SetPosition(pose->transform.position());
          selectedPlayer->transform.SetRotation(pose->transform.rotation());
        }
        FreezeTruck();
        LockTrailer(true);
        Parts(false);
        TruckCall(&TriggerObject::MakeVehicleUnActive, 3);
        // The swap would show this objective's objects only partway through the fade, so the step
        // switches these on itself.
        SetActive(Entry(3, 1), true);
        SetActive(Entry(3, 2), true);
        SetActive(Entry(3, 3), true);
        // EnableIt hands over entry 2 a second later; entry 1 waits for the next step.
        Invoke("EnableIt", 1.0f);
        Dialog(job);
        Sound(0);
      } else if (Progress == 4) {
        SetActive(Entry(4, 0), true);
        // This car belongs to objective 3, the one just finished, so it must not be marked
        // DisableOnNext or the swap would switch it off under the player.
        DriveOn(Entry(3, 1));
        Dialog(job);
      }
      break;

    case 9:  // level 10: forklift loading, then drive
      if (Progress == 0) {
        FreezeTruck();
        LockTrailer(true);
        HandOver(Entry(0, 1));
        if (truck) SetActive(truck->trailorObject, true);
        Invoke("SetTerget", 0.5f);
      } else if (Progress == 1) {
        OpenSlot(1);
        Dialog(job);
      } else if (Progress == 2) {
        ReleaseTruck();
        SetActive(Entry(0, 1), false);
        SetActive(Entry(0, 2), false);
        SetActive(Entry(0, 3), false);
        LockTrailer(false);
        Dialog(drive);
        TruckCall(&TriggerObject::MakeVehicleActive, 1);
      }
      break;

    default:  // level 11 and above: no scripted steps
      break;
  }
}

// ---- delayed operations -------------------------------------------------------------------------

void ObjectiveHandler::SetTerget() {
  GameObject* target = Entry(0, 1);
  if (drive_Camera) {
    auto* cam = drive_Camera->GetComponent<vehicle::ChaseCamera>();
    if (!cam) cam = drive_Camera->GetComponentInChildren<vehicle::ChaseCamera>(true);
    if (cam) cam->SetTarget(target);
  }
  engine::LogDebug("Target");
  if (target)
    if (auto* c = target->GetComponent<vehicle::CarController>())
      vehicle::ActivePlayerVehicle::Set(c);
}

// Switches off the two cars that were driven on, entry 1 of objectives 0 and 1, after telling the
// truck's trigger to make load 3 active. The index is a parameter because levels 7 and 9 share
// this step.
void ObjectiveHandler::LoadedCarsToCargo(int levelIndex) {
  TruckCall(&TriggerObject::MakeVehicleActive, 3);
  SetActive(EntryOf(levelIndex, 0, 1), false);
  SetActive(EntryOf(levelIndex, 1, 1), false);
  Dialog("Another Driving job ? Transport loaded cars to the destination.");
}

void ObjectiveHandler::VehicleMakeActive() {
  // Refreshed because this runs 2 seconds after its step. Unlike the step script, it keeps the
  // last known truck when there is no manager.
  selectedPlayer = LevelManger::instance ? LevelManger::instance->selectPlayer : selectedPlayer;
  // Index 6 is level 7, and the 8 used below is level 9.
  LoadedCarsToCargo(6);
}

void ObjectiveHandler::VehicleMakeActiveLevel9() {
  selectedPlayer = LevelManger::instance ? LevelManger::instance->selectPlayer : selectedPlayer;
  LoadedCarsToCargo(8);
}

void ObjectiveHandler::EnableIt() {
  // Objective 3, entry 2 of level 9: the first car to unload, switched on a second earlier.
  DriveOn(EntryOf(8, 3, 2));
}

// The names passed to Invoke above all appear here as ops, so a renamed method needs its string
// changed in both places.
HAULER_COMPONENT(ObjectiveHandler) {
  t.Field("AllObjectives", &ObjectiveHandler::AllObjectives)
      .Field("drive_Camera", &ObjectiveHandler::drive_Camera)
      .Field("toFade", &ObjectiveHandler::toFade)
      .Field("currentLevel", &ObjectiveHandler::currentLevel)
      .Field("Started", &ObjectiveHandler::Started)
      .Field("Progress", &ObjectiveHandler::Progress)
      .Field("fading", &ObjectiveHandler::fading)
      .Field("fadeIn", &ObjectiveHandler::fadeIn)
      .Field("fadeOut", &ObjectiveHandler::fadeOut)
      .Field("selectedPlayer", &ObjectiveHandler::selectedPlayer)
      .Probe("fadeAlpha",
             [](const ObjectiveHandler& h) { return h.toFade ? h.toFade->color.a : 0.0f; })
      .Op("InitObjeiveMech", &ObjectiveHandler::InitObjeiveMech)
      .Op("Progressed", &ObjectiveHandler::Progressed)
      .Op("level_caseScenerio", &ObjectiveHandler::level_caseScenerio)
      .Op("SetTerget", &ObjectiveHandler::SetTerget)
      .Op("VehicleMakeActive", &ObjectiveHandler::VehicleMakeActive)
      .Op("VehicleMakeActiveLevel9", &ObjectiveHandler::VehicleMakeActiveLevel9)
      .Op("EnableIt", &ObjectiveHandler::EnableIt);
}

}  // namespace game
