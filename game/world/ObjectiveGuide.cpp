/*
 * Works out, after the frame's updates, where the driven car has to go and shows it on the HUD.
 * LateUpdate takes the active car, asks Shown whether guidance applies and TargetFor for a
 * destination, then sets the panel, arrow, glow and texts from that one answer. The kind of
 * vehicle is told by its components: ForkLifter, TriggerObject or neither. Glow alone keeps state
 * between frames: the renderer it lit and that renderer's own material, which a call with null
 * puts back.
 */
#include "game/world/ObjectiveGuide.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/autopilot/AutopilotWorld.h"
#include "game/core/PrefsManager.h"
#include "game/mission/ForkLifter.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/TriggerParking.h"
#include "game/mission/UIManagerObject.h"
#include "game/world/ArrowPointer.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/VehicleSound.h"

namespace game {

namespace {

constexpr float kCarried = 3.5f;  // a pallet this close to the forklift rides on its forks

// A pallet or crate still to be taken: a parking reporter that physics moves and no one drives.
bool IsLoad(engine::GameObject& g) {
  auto* rb = g.GetComponent<engine::Rigidbody>();
  return g.activeInHierarchy() && rb && !rb->isKinematic &&
         !g.GetComponent<vehicle::CarController>();
}

// Height is left out, so a pallet raised on the forks still counts as close.
float FlatDistance(engine::Vec3 a, engine::Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

float HeightOver(const vehicle::CarController& car) {
  if (car.GetComponent<TriggerObject>()) return 5.5f;
  if (car.GetComponent<ForkLifter>()) return 4.0f;
  return 2.2f;
}

}  // namespace

// A forklift is sent to the nearest load until one is within kCarried, then to an open slot, and
// never to the finish. With loads 3 m and 20 m away it counts as carrying and gets "SLOT"; with
// the nearest at 8 m it gets "PALLET". Other vehicles get the open slots first and the finish once
// none is left. An empty target means there is nothing to point at.
ObjectiveGuide::Target ObjectiveGuide::TargetFor(vehicle::CarController& car) {
  const engine::Vec3 at = car.transform().position();
  const std::vector<engine::GameObject*> slots = autopilot::OpenSlots(at);
  if (car.GetComponent<ForkLifter>()) {
    engine::GameObject* pallet = nullptr;
    bool carrying = false;
    for (auto* p : engine::Engine::Get().FindObjectsOfType<TriggerParking>()) {
      engine::GameObject* g = p->gameObject();
      // A load that is already parked is passed over, so it neither counts as carried nor draws
      // the forklift back.
      if (p->isPark || !IsLoad(*g)) continue;
      const float d = FlatDistance(g->transform.position(), at);
      if (d < kCarried) carrying = true;
      if (!pallet || d < FlatDistance(pallet->transform.position(), at)) pallet = g;
    }
    if (pallet && !carrying) return {pallet, "PALLET"};
    if (!slots.empty()) return {slots.front(), "SLOT"};
    return {};
  }
  if (car.GetComponent<TriggerObject>()) {
    if (!slots.empty()) return {slots.front(), "BAY"};
    if (engine::GameObject* f = autopilot::Finish()) return {f, "FINISH"};
    return {};
  }
  if (!slots.empty()) return {slots.front(), "SLOT"};
  if (engine::GameObject* f = autopilot::Finish()) return {f, "FINISH"};
  return {};
}

std::string ObjectiveGuide::SpeedText(float kmh, float forwardSpeed, int gear) {
  char buf[48];
  // The small margin keeps a car that is barely rolling back from showing R. Gears count from 0,
  // so 42.4 km/h forward in gear 2 reads "42 km/h  3".
  const bool reverse = forwardSpeed < -0.3f;
  if (reverse)
    std::snprintf(buf, sizeof buf, "%d km/h  R", int(std::lround(kmh)));
  else
    std::snprintf(buf, sizeof buf, "%d km/h  %d", int(std::lround(kmh)), gear + 1);
  return buf;
}

bool ObjectiveGuide::Shown() {
  if (engine::Time::timeScale <= 0) return false;
  if (UIManagerObject* ui = UIManagerObject::instance.get())
    if (ui->DialogShowing()) return false;
  // Free driving needs no objective chain, so this comes before the check for one.
  if (PrefsManager::GetGameMode() == "free") return true;
  ObjectiveHandler* chain = ObjectiveHandler::instance.get();
  return chain && chain->Started;
}

void ObjectiveGuide::Glow(engine::GameObject* slot) {
  engine::MeshRenderer* want = slot ? slot->GetComponent<engine::MeshRenderer>() : nullptr;
  engine::MeshRenderer* was = glowing_.get();
  if (was && was != want && plain_) was->material = plain_;
  if (!want) {
    glowing_ = {};
    return;
  }
  // Only a change of renderer captures the material. Doing it every frame would take the bright
  // copy for the plain one, and the original look would be lost. The pulse colours a copy, so
  // other objects that share the material don't glow.
  if (was != want) {
    glowing_ = engine::Ref<engine::MeshRenderer>(want);
    plain_ = want->material;
    bright_ = std::make_shared<engine::Material>(plain_ ? *plain_ : engine::Material{});
  }
  // A slow pulse towards white.
  const float k = 0.5f + 0.5f * std::sin(engine::Time::unscaledTime * 4.0f);
  const engine::Color base = plain_ ? plain_->color : engine::Color{1, 1, 1, 1};
  // At the peak, k = 1, a channel of 0.2 becomes 0.2 + 0.8 * 0.7 = 0.76; at k = 0 it is the plain
  // colour. Alpha is kept.
  bright_->color = {base.r + (1 - base.r) * 0.7f * k, base.g + (1 - base.g) * 0.7f * k,
                    base.b + (1 - base.b) * 0.7f * k, base.a};
  want->material = bright_;
}

void ObjectiveGuide::LateUpdate() {
  vehicle::CarController* car = autopilot::ActiveCar();
  const bool shown = car && Shown();
  if (engine::GameObject* p = panel.get()) p->SetActive(shown);
  Target target = shown ? TargetFor(*car) : Target{};
  engine::GameObject* a = arrow.get();
  if (a) a->SetActive(target.object != nullptr);
  // The kind of target is known by its label alone, so these words must match the ones TargetFor
  // returns.
  const bool slot =
      target.object && (std::string(target.what) == "SLOT" || std::string(target.what) == "BAY");
  Glow(slot ? target.object : nullptr);
  // Panel, arrow and glow are already off by now; below this line the car is known to exist.
  if (!shown) return;
  int gear = 0;
  if (auto* s = car->GetComponent<vehicle::VehicleSound>()) gear = s->gearbox().gear;
  if (auto* t = speed.get()) t->text = SpeedText(car->speed(), car->forwardSpeed(), gear);
  if (auto* t = distance.get()) {
    if (target.object) {
      const engine::Vec3 to =
          slot ? autopilot::SlotCentre(*target.object) : target.object->transform.position();
      char buf[48];
      std::snprintf(buf, sizeof buf, "%s  %d m", target.what,
                    int(std::lround(FlatDistance(to, car->transform().position()))));
      t->text = buf;
    } else {
      t->text.clear();
    }
  }
  if (a && target.object) {
    // With the default arrowHeight of 2.5 the offset cancels out and a forklift's arrow sits 4.0
    // above its position; 3.5 would put it at 5.0.
    a->transform.SetPosition(car->transform().position() +
                             engine::Vec3::up() * (HeightOver(*car) + arrowHeight - 2.5f));
    if (auto* pointer = a->GetComponent<ArrowPointer>())
      pointer->enemy = engine::GameObjectRef(target.object);
  }
}

HAULER_COMPONENT(ObjectiveGuide) {
  t.Field("panel", &ObjectiveGuide::panel)
      .Field("speed", &ObjectiveGuide::speed)
      .Field("distance", &ObjectiveGuide::distance)
      .Field("arrow", &ObjectiveGuide::arrow)
      .Field("arrowHeight", &ObjectiveGuide::arrowHeight);
}

}  // namespace game
