/*
 * Sets up the play scene in Start and then serves calls made during play. Start publishes the
 * shared instance, then picks and activates the vehicle, and only after that branches by game
 * mode, because both branches place that vehicle and look up its trigger. Free mode returns early
 * with a coin respawn loop running. Mission mode turns the stored level and environment into
 * indexes for the scene's lists, and level 1 adds a delayed call that ends its intro shot. The
 * later methods act on the vehicle chosen here, the package's active one or the driven one, which
 * can differ.
 */
#include "game/mission/LevelManger.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "game/core/Coins.h"
#include "game/core/LevelIndex.h"
#include "game/core/PrefsManager.h"
#include "game/mission/DrivenVehicle.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/UIManagerObject.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/ChaseCamera.h"
#include "packages/vehicle/Driving.h"

namespace game {
// The chase camera is looked up on the root of the drive camera's hierarchy, not on driveCamera
// itself. The result is null when either is absent, and the callers test for that.
vehicle::ChaseCamera* LevelManger::ChaseCam() const {
  engine::GameObject* root = driveCamera ? driveCamera->root() : nullptr;
  return root ? root->GetComponent<vehicle::ChaseCamera>() : nullptr;
}

// A trigger on the vehicle itself wins over one on a child. The result is null without a vehicle
// or a trigger, so callers must test it.
TriggerObject* LevelManger::VehicleTrigger() const {
  engine::GameObject* v = selectPlayer.get();
  if (!v) return nullptr;
  if (auto* t = v->GetComponent<TriggerObject>()) return t;
  return v->GetComponentInChildren<TriggerObject>(true);
}

void LevelManger::PlaceVehicle(engine::GameObject* pose) {
  if (!pose || !selectPlayer) return;
  selectPlayer->transform.SetPosition(pose->transform.position());
  selectPlayer->transform.SetRotation(pose->transform.rotation());
}

void LevelManger::SetSky(int index) {
  // Range and entry are both checked before anything changes, so a missing material leaves the
  // scene's sky and the camera's sky alone. With 3 materials, 0 to 2 pass and 3 is refused.
  if (index < 0 || index >= int(skybox.size()) || !skybox[size_t(index)]) {
    engine::LogWarning("LevelManger: no sky material " + std::to_string(index) +
                       "; the sky stays as the scene has it");
    return;
  }
  // The scene's sky too, so cameras without a sky of their own (the intro shots) show it.
  engine::RenderSettings::skybox = skybox[size_t(index)];
  engine::Skybox* sky = nullptr;
  if (driveCamera) sky = driveCamera->GetComponentInChildren<engine::Skybox>(true);
  if (!sky) {
    engine::LogWarning("LevelManger: the drive camera has no Skybox");
    return;
  }
  sky->material = skybox[size_t(index)];
}

void LevelManger::Start() {
  // 1.
  coinsCounter = 0;
  // Set ahead of the early returns, so the controller can be found even when the scene has no
  // vehicles.
  instance = this;

  // 2.
  int vehicle = PrefsManager::GetSelectedPlayerValue();
  // A number outside the list, or one whose entry is empty, falls back to vehicle 0: with 3
  // vehicles, 5 becomes 0.
  if (vehicle < 0 || vehicle >= int(Players.size()) || !Players[size_t(vehicle)]) {
    engine::LogWarning("LevelManger: no vehicle " + std::to_string(vehicle) +
                       " in this scene; driving vehicle 0");
    vehicle = 0;
  }
  if (Players.empty() || !Players[0]) {
    engine::LogError("LevelManger: the scene has no vehicles (Players is empty)");
    return;
  }
  // PlaceVehicle and VehicleTrigger both read selectPlayer, so it must be set before either mode's
  // set-up runs.
  selectPlayer = Players[size_t(vehicle)];
  selectPlayer->SetActive(true);
  // Control and the chase camera go to the vehicle chosen; nothing else in the scene knows which.
  if (auto* car = vehicle::FindCar(selectPlayer.get())) vehicle::ActivePlayerVehicle::Set(car);
  // A target the camera already has is kept; only an empty one is filled.
  if (auto* chase = ChaseCam(); chase && !chase->target) chase->SetTarget(selectPlayer.get());

  if (PrefsManager::GetGameMode() == "free") {
    // 3.1
    if (carPositionFreeMode.empty()) {
      engine::LogWarning("LevelManger: no free-mode start; the vehicle stays where it is");
    } else {
      // The index is used below as it is, so the upper bound has to be exclusive: 4 starts allow 0
      // to 3.
      freeStartIndex = engine::Random::Range(0, int(carPositionFreeMode.size()));
    }
    // 3.2
    if (AllCoins) AllCoins->SetActive(true);
    // 3.3
    if (freeStartIndex >= 0) PlaceVehicle(carPositionFreeMode[size_t(freeStartIndex)].get());
    // 3.4 Free mode always uses this sky, whatever the stored environment.
    SetSky(1);
    // 3.5
    StartCoroutine(CoinRespawn());
    // 3.6
    if (auto* t = VehicleTrigger())
      t->MakeVehicleActive(0);
    else
      engine::LogWarning("LevelManger: the vehicle has no TriggerObject");
    // 3.7
    if (coinsShow) coinsShow->SetActive(true);
    // The mission set-up below must not follow free mode: it would hide the coins again and move
    // the vehicle to a level's start.
    return;
  }

  // 4.1
  if (coinsShow) coinsShow->SetActive(false);
  if (AllCoins) AllCoins->SetActive(false);
  // 4.2
  const int stored = PrefsManager::GetCurrentLevel();
  // The store always holds 1 or more unless it was edited by hand.
  if (stored < 1)
    engine::LogWarning("LevelManger: stored level " + std::to_string(stored) +
                       " is below 1; playing level 1");
  // Zero-based from here on, as Levels and playerposition are: level 1 is index 0 and level 3 is
  // index 2.
  currentLevel = LevelIndex(stored);
  if (currentLevel < int(Levels.size()) && Levels[size_t(currentLevel)])
    Levels[size_t(currentLevel)]->SetActive(true);
  else
    engine::LogWarning("LevelManger: no level root for level index " +
                       std::to_string(currentLevel));
  // 4.3
  if (currentLevel < int(playerposition.size()) && playerposition[size_t(currentLevel)]) {
    PlaceVehicle(playerposition[size_t(currentLevel)].get());
  } else if (!carPositionFreeMode.empty() && carPositionFreeMode[0]) {
    // A level without its own pose borrows a free-mode start. If that is missing too, the vehicle
    // stays where the scene put it.
    engine::LogWarning("LevelManger: no start pose for level index " +
                       std::to_string(currentLevel) + "; using the first free-mode start");
    PlaceVehicle(carPositionFreeMode[0].get());
  }
  // 4.4 Any other environment leaves the sky as the scene has it.
  int environment = PrefsManager::GetLevelMode();
  // Testing the range here keeps an environment without a sky from logging SetSky's warning.
  if (environment >= 0 && environment <= 2) SetSky(environment);
  // 4.5 The level-1 intro shot.
  if (currentLevel == 0) {
    // The shot runs for 10 seconds. Meanwhile the trigger shows ObjectAnimate in place of
    // scalerObject, and MakeCameraAnimate swaps the two back.
    Invoke("MakeCameraAnimate", 10);
    if (auto* t = VehicleTrigger()) {
      if (t->scalerObject) t->scalerObject->SetActive(false);
      if (t->ObjectAnimate) t->ObjectAnimate->SetActive(true);
    }
  }
}

// Each run waits, switches every coin on and starts the next run as it ends, so one wait is
// pending at a time. The wait is shared by all coins and not counted per coin: one switched off at
// second 7 is back a second later.
engine::Routine LevelManger::CoinRespawn() {
  // Scaled time: the wait holds while the game is paused.
  co_await engine::WaitForSeconds(8);
  if (AllCoins)
    for (auto& coin : AllCoins->children()) coin->SetActive(true);
  StartCoroutine(CoinRespawn());
}

void LevelManger::MakeCameraAnimate() {
  if (Level1Camera) Level1Camera->SetActive(false);
  if (auto* t = VehicleTrigger()) {
    if (t->scalerObject) t->scalerObject->SetActive(true);
    if (t->ObjectAnimate) t->ObjectAnimate->SetActive(false);
  }
  // The first objective of level 1: its target marker shows, the camera looks at its car.
  ObjectiveHandler* oh = ObjectiveHandler::instance.get();
  const Objective* first = nullptr;
  if (oh && !oh->AllObjectives.empty() && !oh->AllObjectives[0].All.empty())
    first = &oh->AllObjectives[0].All[0];
  // Two objects are needed: entry 0 is the marker to show and entry 1 is what the camera follows.
  // The test comes before either is touched, so a short list changes neither.
  if (!first || first->AsociatedObjects.size() < 2) {
    engine::LogWarning("LevelManger: level 1 has no first objective with two objects");
    return;
  }
  if (auto& marker = first->AsociatedObjects[0].AObject) marker->SetActive(true);
  if (auto* chase = ChaseCam())
    chase->SetTarget(first->AsociatedObjects[1].AObject.get());
  else
    engine::LogWarning("LevelManger: the drive camera has no ChaseCamera");
}

// The counter holds the running total, while the balance gets just the new amount; paying the
// total would pay earlier coins again. Two pickups of 5 in free mode bring the counter to 10 and
// add 5 to the balance each time.
void LevelManger::AddCoins(int coinstoAdd) {
  coinsCounter = SaturatingAdd(coinsCounter, coinstoAdd);
  if (coinAdd) coinAdd->text = std::to_string(coinsCounter);
  // Mission coins are paid with the level reward on completion.
  if (PrefsManager::GetGameMode() == "free") AddToCoinBalance(coinstoAdd);
}

void LevelManger::CallLevelComplete() {
  if (auto* ui = UIManagerObject::instance.get())
    ui->ShowLevelCompleteAfter(1.5f);
  else
    engine::LogWarning("LevelManger: level complete but there is no HUD controller");
}

void LevelManger::ResetPlayer() {
  // FLIP rights the vehicle the player drives: during a car or forklift job that is not the
  // truck, which stands frozen where the job put it and must stay there.
  vehicle::CarController* driven = DrivenVehicle();
  if (!driven) return;
  // Only the heading survives: pitch and roll go to zero, so angles of (10, 90, 180) become (0,
  // 90, 0). The lift of 5 units gives the vehicle room to turn upright and drop back onto its
  // wheels.
  engine::Transform& t = driven->transform();
  float yaw = t.eulerAngles().y;
  t.SetPosition(t.position() + engine::Vec3{0, 5, 0});
  t.SetEulerAngles({0, yaw, 0});
}

// Works on the package's active vehicle, which need not be selectPlayer.
void LevelManger::MakeNocZero() {
  if (auto* car = vehicle::ActivePlayerVehicle::Get()) car->SetNitrous(0);
}

void LevelManger::MakeKinamatic() {
  // A kinematic body also makes IsDriven false for a car that uses it, so ResetPlayer then passes
  // that car over.
  if (selectPlayer)
    if (auto* body = selectPlayer->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
  MakeNocZero();
}

void LevelManger::RemoveAudioSource() {
  if (auto* source = GetComponent<engine::AudioSource>()) source->SetEnabled(false);
}

HAULER_COMPONENT(LevelManger) {
  t.Field("Levels", &LevelManger::Levels)
      .Field("Players", &LevelManger::Players)
      .Field("reward", &LevelManger::reward)
      .Field("selectPlayer", &LevelManger::selectPlayer)
      .Field("Level1Camera", &LevelManger::Level1Camera)
      .Field("playerposition", &LevelManger::playerposition)
      .Field("carPositionFreeMode", &LevelManger::carPositionFreeMode)
      .Field("currentLevel", &LevelManger::currentLevel)
      .Field("AllCoins", &LevelManger::AllCoins)
      .Field("driveCamera", &LevelManger::driveCamera)
      .Field("coinsShow", &LevelManger::coinsShow)
      .Field("coinsCounter", &LevelManger::coinsCounter)
      .Field("coinAdd", &LevelManger::coinAdd)
      .Field("skybox", &LevelManger::skybox)
      .Probe("freeStartIndex", [](const LevelManger& m) { return m.freeStartIndex; })
      // Distance from the vehicle to the nearest free start: scripts check the placement.
      .Probe("distanceToFreeStart",
             [](const LevelManger& m) {
               // Stays infinite when there is no vehicle or no free start, so a distance check
               // fails instead of passing on 0.
               float best = std::numeric_limits<float>::infinity();
               if (!m.selectPlayer) return best;
               for (auto& p : m.carPositionFreeMode)
                 if (p)
                   best = std::min(best, engine::Distance(p->transform.position(),
                                                          m.selectPlayer->transform.position()));
               return best;
             })
      .Probe("skyMaterial",
             [](const LevelManger& m) -> std::string {
               engine::Skybox* sky =
                   m.driveCamera ? m.driveCamera->GetComponentInChildren<engine::Skybox>(true)
                                 : nullptr;
               // A missing camera, Skybox or material all read as "none".
               return sky && sky->material ? sky->material->name : std::string("none");
             })
      .Op("AddCoins", &LevelManger::AddCoins)
      .Op("CallLevelComplete", &LevelManger::CallLevelComplete)
      .Op("MakeCameraAnimate", &LevelManger::MakeCameraAnimate)
      .Op("ResetPlayer", &LevelManger::ResetPlayer)
      .Op("MakeNocZero", &LevelManger::MakeNocZero)
      .Op("MakeKinamatic", &LevelManger::MakeKinamatic)
      .Op("RemoveAudioSource", &LevelManger::RemoveAudioSource);
}

}  // namespace game
