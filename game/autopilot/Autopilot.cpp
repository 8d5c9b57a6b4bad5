#include "game/autopilot/Autopilot.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "game/autopilot/AutopilotWorld.h"
#include "game/mission/ForkLifter.h"
#include "game/mission/LevelManger.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/TriggerParking.h"
#include "game/mission/UIManagerObject.h"
#include "packages/vehicle/Driving.h"

namespace game {

using autopilot::Flat;
using autopilot::FlatForward;
using engine::Vec3;

namespace {

constexpr const char* kLever = "lever";
constexpr float kDialogPause = 0.6f;  // s a player takes to read a dialog before pressing OK

engine::GameObjectRef g_pilot;

bool Showing(const engine::GameObjectRef& g) {
  return g && g->activeInHierarchy();
}

// The first button a player could press in a dialog.
engine::Button* OkButton(engine::GameObject& dialog) {
  for (auto* b : dialog.GetComponentsInChildren<engine::Button>())
    if (b->isActiveAndEnabled() && b->interactable) return b;
  return nullptr;
}

// The waypoints of the level's route still ahead of `from`: from the nearest one on, or the one
// after it once that is behind. (Nearness, not the distance to the goal, so a road that winds
// away from its goal for a while keeps all of its bends.)
std::vector<Vec3> RouteAhead(Vec3 from, float* speed) {
  std::vector<Vec3> route = autopilot::RoutePoints(speed);
  if (route.empty()) return route;
  size_t k = 0;
  for (size_t i = 1; i < route.size(); ++i)
    if (engine::Distance(route[i], from) < engine::Distance(route[k], from)) k = i;
  Vec3 along = k + 1 < route.size() ? route[k + 1] - route[k] : route[k] - from;
  if (engine::Dot(route[k] - from, along) <= 0) ++k;
  return {route.begin() + long(k), route.end()};
}

}  // namespace

Autopilot* Autopilot::Current() {
  engine::GameObject* g = g_pilot.get();
  return g ? g->GetComponent<Autopilot>() : nullptr;
}

Autopilot* Autopilot::Engage() {
  // An existing autopilot is switched back on, so repeated calls do not create a second one.
  if (Autopilot* a = Current()) {
    a->SetEnabled(true);
    return a;
  }
  engine::GameObject* g = engine::Engine::Get().CreateObject("Autopilot");
  engine::Engine::Get().DontDestroyOnLoad(g);
  g_pilot = g;
  return g->AddComponent<Autopilot>();
}

void Autopilot::Disengage() {
  if (Autopilot* a = Current()) a->SetEnabled(false);
}

void Autopilot::Release() {
  vehicle::ReleaseDriveInput();
  engine::Input::SetAxis(kLever, 0);
}

void Autopilot::OnDisable() {
  Release();
  // Forgetting the job makes Follow build a fresh path from wherever the vehicle stands when the
  // autopilot is enabled again.
  plan_.clear();
  status_ = "off";
}

// A dialog pauses the game; after a moment the autopilot presses its OK button.
bool Autopilot::CloseDialog() {
  UIManagerObject* ui = UIManagerObject::instance.get();
  if (!ui || !Showing(ui->ObjectivePanel)) {
    dialogSince_ = -1;
    return false;
  }
  Release();
  status_ = "reading the dialog";
  // Unscaled time keeps running while the dialog holds the game paused; scaled time would never
  // reach the delay.
  if (dialogSince_ < 0) dialogSince_ = engine::Time::unscaledTime;
  if (engine::Time::unscaledTime - dialogSince_ < kDialogPause) return true;
  if (engine::Button* ok = OkButton(*ui->ObjectivePanel)) ok->Press();
  // Restarts the wait, so a dialog still open after the press gets another press 0.6 s later.
  dialogSince_ = -1;
  return true;
}

void Autopilot::Follow(vehicle::CarController& car, const std::vector<Vec3>& path,
                       const vehicle::DriverSettings& how, const std::string& what) {
  std::string plan = car.name() + " " + what;
  // The callers build a new path every frame, but it is used only when the job text changes, say
  // from "Car1 to Slot1" to "Car2 to Slot2". Setting it each frame would throw away the driver's
  // progress along it.
  if (plan != plan_) {
    plan_ = plan;
    driver_.settings = how;
    driver_.SetPath(path);
  }
  status_ = plan + (driver_.arrived() ? " (there)" : "");
  vehicle::HoldDriveInput(driver_.Step(car));
  // Clears any lever value left over from a forklift.
  engine::Input::SetAxis(kLever, 0);
}

// A car (or the truck) into a slot: straight on out of where it stands, round onto the slot's
// line some way before it, and in until its middle is over the slot; then it waits there.
void Autopilot::DriveToSlot(vehicle::CarController& car, engine::GameObject& slot) {
  bool truck = car.GetComponent<TriggerObject>() != nullptr;
  Vec3 target = Flat(autopilot::SlotCentre(slot));
  Vec3 pivot = autopilot::Pivot(car);
  Vec3 heading = FlatForward(car.transform());
  Vec3 line = FlatForward(slot.transform);
  if (engine::Dot(line, target - pivot) < 0) line = line * -1.0f;
  float lineUp = truck ? 18.0f : 10.0f;
  float behind = autopilot::PivotBehind(car);
  std::vector<Vec3> path = {pivot};
  float routeSpeed = 0;
  // The truck keeps to the level's road on its way to a bay far down it.
  if (truck)
    for (Vec3 p : RouteAhead(pivot, &routeSpeed)) {
      path.push_back(p);
      pivot = p;
      heading = engine::Normalized(p - path[path.size() - 2]);
    }
  Vec3 out = pivot + heading * (truck ? 0.0f : 6.0f);
  Vec3 approach = target - line * lineUp;
  bool pastApproach = engine::Dot(pivot - approach, line) > 0;
  if (!truck && engine::Distance(pivot, target) > 9) path.push_back(out);
  if (!pastApproach && engine::Dot(approach - out, heading) > 0) path.push_back(approach);
  path.push_back(target - line * behind);
  vehicle::DriverSettings how;
  how.targetSpeed = truck ? std::max(30.0f, routeSpeed) : 12.0f;
  how.cornerAccel = 1.5f;
  how.brakeAccel = 1.5f;
  how.surfaceCare = true;
  how.arriveRadius = 0.3f;
  how.creepSpeed = 0.8f;
  Follow(car, path, how, "to " + slot.name);
}

// The truck over the finish line, along the level's route; it does not brake for the line.
void Autopilot::DriveToFinish(vehicle::CarController& car) {
  engine::GameObject* finish = autopilot::Finish();
  if (!finish) {
    Release();
    status_ = car.name() + ": no finish line to drive to";
    return;
  }
  Vec3 pivot = autopilot::Pivot(car);
  Vec3 goal = Flat(finish->transform.position());
  float speed = 0;
  std::vector<Vec3> path = {pivot};
  for (Vec3 p : RouteAhead(pivot, &speed)) path.push_back(p);
  Vec3 last = path.back();
  Vec3 dir = engine::Length(goal - last) > 0.1f ? engine::Normalized(goal - last) : Vec3{0, 0, 1};
  path.push_back(goal);
  path.push_back(goal + dir * 30.0f);
  vehicle::DriverSettings how;
  how.targetSpeed = speed > 0 ? speed : 45.0f;
  how.cornerAccel = 1.8f;
  how.brakeAccel = 2.0f;
  how.surfaceCare = true;
  Follow(car, path, how, "to " + finish->name);
}

void Autopilot::Update() {
  LevelManger* level = LevelManger::instance.get();
  UIManagerObject* ui = UIManagerObject::instance.get();
  if (!level || !ui) {
    Release();
    status_ = "waiting for a level";
    return;
  }
  if (Showing(ui->levelCompleteMenu) || Showing(ui->levelFailMenu) || Showing(ui->timeupsDialog)) {
    Release();
    status_ = Showing(ui->levelCompleteMenu) ? "level complete" : "level ended: " + status_;
    return;
  }
  // Must come before the pause check: an open dialog stops time, and returning there first would
  // leave it open for good.
  if (CloseDialog()) return;
  if (engine::Time::timeScale == 0) return;  // paused: hands off
  ObjectiveHandler* chain = ObjectiveHandler::instance.get();
  if (!chain || !chain->Started) {
    Release();
    status_ = "watching the intro";
    return;
  }

  vehicle::CarController* car = autopilot::ActiveCar();
  if (!car) {
    Release();
    // The text is extended once only; without this test the prefix would be added again each
    // frame.
    if (status_.find("waiting") == std::string::npos)
      status_ = "waiting for a vehicle after: " + status_;
    return;
  }
  // Tested before parking, so a forklift is never sent into a slot as a car.
  if (auto* forks = car->GetComponent<ForkLifter>()) {
    ForkliftPilot::Controls c = forklift_.Step(*car, *forks, status_);
    vehicle::HoldDriveInput(c.drive);
    engine::Input::SetAxis(kLever, c.lever);
    plan_.clear();
    return;
  }
  // Another vehicle is in charge now, so the forklift's next turn starts by choosing a pallet
  // afresh.
  forklift_.Reset();
  bool parks = car->GetComponent<TriggerParking>() != nullptr;
  std::vector<engine::GameObject*> slots = autopilot::OpenSlots(car->transform().position());
  // A truck that can park takes the nearest open slot first and heads for the finish once none is
  // left or it no longer has its TriggerParking.
  if (parks && !slots.empty()) return DriveToSlot(*car, *slots.front());
  if (car->GetComponent<TriggerObject>()) return DriveToFinish(*car);
  Release();
  status_ = car->name() + ": nothing to do";
}

HAULER_COMPONENT(Autopilot) {
  t.Probe("status", [](const Autopilot& a) { return a.status(); });
}

}  // namespace game
