/*
 * Turns the truck's trigger contacts into mission results: the tag of the touched object selects a
 * win, a crash, coins or nitrous. Finish and crash both go through StopVehicle, which mutes and
 * disables the vehicle at once, turns the chase camera off after 1 second and the truck object
 * after 2. IsOnce lets just one of these two endings through, while pick-ups ignore it. A win is
 * passed to LevelManger, a crash to UIManagerObject. The other methods show or hide truck parts on
 * request.
 */
#include "game/mission/TriggerObject.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "game/mission/DrivenVehicle.h"
#include "game/mission/EnableEffect.h"
#include "game/mission/LevelManger.h"
#include "game/mission/UIManagerObject.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/ChaseCamera.h"

namespace game {
namespace {

// Boosts the vehicle that ActivePlayerVehicle reports, rather than a controller found above this
// object as StopVehicle does.
void AddNitrous(float amount) {
  if (auto* car = vehicle::ActivePlayerVehicle::Get())
    car->AddNitrous(amount);
  else
    engine::LogWarning("TriggerObject: nitrous picked up but no vehicle is active");
}

}  // namespace

void TriggerObject::Start() {
  // A list filled in by the scene is dropped, so SoundHangler works on the sources found under
  // this object now.
  allAudioSource.clear();
  for (auto* source : gameObject()->GetComponentsInChildren<engine::AudioSource>())
    allAudioSource.emplace_back(source);
}

void TriggerObject::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* hit = other.gameObject();
  // 1. Finish line; IsOnce makes it and the crash zones one-shot and mutually exclusive.
  if (hit->CompareTag("Finish") && IsOnce) {
    // Cleared before the vehicle is stopped, so a second finish volume or a crash zone touched
    // during the wind-down does nothing.
    IsOnce = false;
    StopVehicle();
    if (auto* effect = hit->GetComponent<EnableEffect>()) effect->EnableFinsihEffect();
    if (auto* manager = LevelManger::instance.get())
      manager->CallLevelComplete();
    else
      engine::LogWarning("TriggerObject: finish reached but there is no LevelManger");
  }
  // 2. Crash zone.
  if (hit->CompareTag("Failed") && IsOnce) Crash();
  // 3. Coin: deactivated, not destroyed, so the free-mode respawn can show it again.
  if (hit->CompareTag("coin")) {
    hit->SetActive(false);
    if (coinEffect) {
      coinEffect->SetActive(true);
      if (auto* fx = coinEffect->GetComponent<engine::ParticleSystem>()) fx->Play();
      if (auto* sound = coinEffect->GetComponent<engine::AudioSource>()) sound->Play();
    }
    if (auto* manager = LevelManger::instance.get()) manager->AddCoins(10);
  }
  // 4.
  if (hit->CompareTag("blueNos")) {
    AddNitrous(15);
    hit->SetActive(false);
  }
  // 5.
  if (hit->CompareTag("yellowNos")) {
    AddNitrous(25);
    hit->SetActive(false);
  }
}

void TriggerObject::Crash() {
  // Callers other than OnTriggerEnter reach this directly, so the check is needed here as well.
  if (!IsOnce) return;
  IsOnce = false;
  engine::LogDebug("Level failed");
  // A car or the forklift that crashed (or fell) stops as the truck does, not drive on under
  // the failure dialog.
  vehicle::CarController* own = gameObject()->GetComponentInParent<vehicle::CarController>();
  // The truck's own controller is left to StopVehicle, which would otherwise silence it a second
  // time.
  if (vehicle::CarController* driven = DrivenVehicle(); driven && driven != own) Silence(*driven);
  StopVehicle();
  if (auto* ui = UIManagerObject::instance.get())
    ui->ShowLevelFailAfter(2, "Crashed!!! \n Drive carefully.");
  else
    engine::LogWarning("TriggerObject: crashed but there is no HUD controller");
}

void TriggerObject::Silence(vehicle::CarController& car) {
  // 1. Silence.
  auto sources = car.gameObject()->GetComponentsInChildren<engine::AudioSource>();
  // The sources are collected from the given car, because allAudioSource covers just this object
  // and the car may be another vehicle.
  for (auto* source : sources) source->volume = 0;
  engine::LogDebug("Audio source length " + std::to_string(sources.size()));
  car.SetAudioEnabled(false);
  // 2. The vehicle no longer responds to input.
  car.SetEnabled(false);
}

// The controller may sit on a parent of this object. Both delayed calls are scheduled even when
// none is found, so the ending still runs its course.
void TriggerObject::StopVehicle() {
  if (auto* car = gameObject()->GetComponentInParent<vehicle::CarController>()) {
    Silence(*car);
  } else {
    engine::LogWarning("TriggerObject: '" + name() + "' has no vehicle controller to stop");
  }
  // 3.
  Invoke("OffCamera", 1);
  // Crash asks for its dialog after the same 2 seconds, so the truck goes away about when the
  // dialog opens.
  Invoke("OffAllSoubnds", 2);
}

// Returns null after a warning when the index is negative, past the end or points at an empty
// slot. The sign is tested before the cast to size_t, which would turn -1 into a huge index.
engine::GameObject* TriggerObject::Prop(int value, const char* op) const {
  if (value >= 0 && value < int(props.size()) && props[size_t(value)])
    return props[size_t(value)].get();
  engine::LogWarning(std::string("TriggerObject.") + op + ": '" + name() + "' has no cargo set " +
                     std::to_string(value));
  return nullptr;
}

void TriggerObject::MakeVehicleActive(int value) {
  if (auto* p = Prop(value, "MakeVehicleActive")) p->SetActive(true);
  if (backHardel) backHardel->SetActive(true);
}

void TriggerObject::MakeVehicleUnActive(int value) {
  if (auto* p = Prop(value, "MakeVehicleUnActive")) p->SetActive(false);
  if (backHardel) backHardel->SetActive(false);
}

// Switches the objects that carry the sources, so anything else on those objects goes with the
// sound. A non-zero state means on.
void TriggerObject::SoundHangler(int state) {
  for (auto& source : allAudioSource)
    if (source) source->gameObject()->SetActive(state != 0);
}

void TriggerObject::OffCamera() {
  engine::GameObject* cam = engine::FindWithTag("MainCamera");
  auto* chase = cam ? cam->GetComponent<vehicle::ChaseCamera>() : nullptr;
  // Turns off just the follow behaviour; the camera object stays active.
  if (chase) chase->SetEnabled(false);
}

void TriggerObject::OffAllSoubnds() {
  // Deactivates the whole object, not just its audio.
  gameObject()->SetActive(false);
}

void TriggerObject::OffLapObject() {
  if (lapobject) lapobject->SetActive(false);
}

void TriggerObject::OffCoinEffect() {
  if (coinEffect) coinEffect->SetActive(false);
}

// OffCamera and OffAllSoubnds are also passed to Invoke as strings, so a rename here must be
// matched in StopVehicle.
HAULER_COMPONENT(TriggerObject) {
  t.Field("coinEffect", &TriggerObject::coinEffect)
      .Field("trailorObject", &TriggerObject::trailorObject)
      .Field("backHardel", &TriggerObject::backHardel)
      .Field("Trailor", &TriggerObject::Trailor)
      .Field("scalerObject", &TriggerObject::scalerObject)
      .Field("cameraView", &TriggerObject::cameraView)
      .Field("ObjectAnimate", &TriggerObject::ObjectAnimate)
      .Field("allAudioSource", &TriggerObject::allAudioSource)
      .Field("props", &TriggerObject::props)
      .Field("lapobject", &TriggerObject::lapobject)
      .Field("IsOnce", &TriggerObject::IsOnce)
      .Op("MakeVehicleActive", &TriggerObject::MakeVehicleActive)
      .Op("MakeVehicleUnActive", &TriggerObject::MakeVehicleUnActive)
      .Op("SoundHangler", &TriggerObject::SoundHangler)
      .Op("Crash", &TriggerObject::Crash)
      .Op("OffCamera", &TriggerObject::OffCamera)
      .Op("OffAllSoubnds", &TriggerObject::OffAllSoubnds)
      .Op("OffLapObject", &TriggerObject::OffLapObject)
      .Op("OffCoinEffect", &TriggerObject::OffCoinEffect);
}

}  // namespace game
