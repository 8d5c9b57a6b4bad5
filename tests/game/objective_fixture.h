/*
 * Gives each objective and cargo test a fresh engine with an in-memory store, and builds the scene
 * they drive by hand. ObjectiveTest resets the engine first; a test that needs a chain then
 * constructs ChainScene, which wires components while their objects are inactive and starts the
 * handler last. From there a test reports progress or contacts, lets game time pass with Tick or
 * Seconds, and reads the outcome through the scene's pointers and predicates. Those pointers don't
 * own their objects and are dead after engine::ResetAll, so a scene must be built again after a
 * reset.
 */
#pragma once
// A small gameplay scene built in code for the objective chain and the cargo triggers: a HUD
// controller, a truck with its trailer, loading parts, cargo sets and an engine sound, a chase
// camera, the fade overlay, and for every level index a chain of objectives whose entries are
// cars (controller, rigid body, slot collider, two wheels).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "engine/ui/widgets.h"
#include "game/core/PrefsManager.h"
#include "game/mission/LevelManger.h"
#include "game/mission/ObjectiveHandler.h"
#include "game/mission/TriggerObject.h"
#include "game/mission/UIManagerObject.h"
#include "packages/tween/TweenPosition.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/ChaseCamera.h"

namespace game::testing {

using engine::Engine;
using engine::GameObject;

// The new object stays inactive even under an active parent, so the caller has to activate it, and
// any child made this way, once the fields are set.
inline GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
  GameObject* g = Engine::Get().CreateObject(name, parent);
  g->SetActive(false);  // fields are set before anything wakes
  return g;
}

// A drivable body: controller disabled and body kinematic until the chain hands it over.
inline void MakeCar(GameObject* g) {
  auto* rb = g->AddComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  auto* box = g->AddComponent<engine::BoxCollider>();
  box->SetEnabled(false);  // a slot stays closed until "open slot"
  auto* car = g->AddComponent<vehicle::CarController>();
  car->SetEnabled(false);
  // Make leaves the wheels inactive, so the loop below turns them on; the car itself stays off
  // until its objective is shown.
  for (const char* w : {"WheelL", "WheelR"}) Make(w, g)->AddComponent<engine::WheelCollider>();
  for (auto& ch : g->children()) ch->SetActive(true);
}

struct ChainScene {
  static constexpr int kLevels = 11;
  static constexpr int kObjectives = 5;
  static constexpr int kEntries = 4;

  UIManagerObject* ui = nullptr;
  GameObject* panel = nullptr;
  engine::Text* panelText = nullptr;
  GameObject* completeMenu = nullptr;
  GameObject* failMenu = nullptr;
  LevelManger* manager = nullptr;
  GameObject* truck = nullptr;
  vehicle::CarController* truckCar = nullptr;
  engine::Rigidbody* truckBody = nullptr;
  TriggerObject* trigger = nullptr;
  GameObject* trailer = nullptr;
  GameObject* engineSound = nullptr;
  tween::TweenPosition* scaler = nullptr;
  tween::TweenPosition* trailorPart = nullptr;
  std::vector<GameObject*> props;
  vehicle::ChaseCamera* chase = nullptr;
  engine::Image* fade = nullptr;
  ObjectiveHandler* handler = nullptr;
  // entries[level][objective][entry]
  std::vector<std::vector<std::vector<GameObject*>>> entries;

  // Indices count from 0 and aren't checked, so o must be below that chain's length: a chain of
  // length 1 has only objective 0.
  GameObject* E(int level, int o, int k) const {
    return entries[size_t(level)][size_t(o)][size_t(k)];
  }
  static bool Driving(GameObject* g) {
    return g->GetComponent<vehicle::CarController>()->enabled() &&
           !g->GetComponent<engine::Rigidbody>()->isKinematic;
  }
  static bool Kinematic(GameObject* g) { return g->GetComponent<engine::Rigidbody>()->isKinematic; }
  // Not the opposite of TruckReleased: with the controller on and the body kinematic, or the other
  // way round, both are false.
  bool TruckFrozen() const { return !truckCar->enabled() && truckBody->isKinematic; }
  bool TruckReleased() const { return truckCar->enabled() && !truckBody->isKinematic; }
  bool TrailerLocked() const { return Kinematic(trailer); }
  bool Muted() const { return !engineSound->activeSelf(); }
  bool DialogOpen(const std::string& text) const {
    return panel->activeSelf() && panelText->text == text && engine::Time::timeScale == 0;
  }
  void CloseDialog() { ui->DisableObjectivePanel(); }

  // Builds everything for the stored level `level` (1-based); `chainLengths` per level index
  // (default kObjectives each).
  explicit ChainScene(int level, std::vector<int> chainLengths = {}) {
    // Stored before the handler is activated at the end, because it takes its chain index from
    // this value.
    PrefsManager::SetCurrentLevel(level);
    PrefsManager::SetGameMode("challange");

    // This object is not activated here, so the static instance is set by hand below. The menus
    // are judged by activeSelf, their own flag, which can be read under an inactive parent.
    GameObject* hud = Make("HUD");
    ui = hud->AddComponent<UIManagerObject>();
    panel = Make("ObjectivePanel", hud);
    panelText = Make("Text", panel)->AddComponent<engine::Text>();
    completeMenu = Make("LevelComplete", hud);
    failMenu = Make("LevelFail", hud);
    ui->ObjectivePanel = panel;
    ui->objectiveText = panelText;
    ui->levelCompleteMenu = completeMenu;
    ui->levelFailMenu = failMenu;
    ui->drive_canvas = Make("DriveCanvas", hud);
    // The HUD's own start (statement, analytics) is not under test; only its dialogs are.
    UIManagerObject::instance = ui;

    truck = Make("Truck");
    truckBody = truck->AddComponent<engine::Rigidbody>();
    truckBody->useGravity = false;
    truckCar = truck->AddComponent<vehicle::CarController>();
    trigger = truck->AddComponent<TriggerObject>();
    trailer = Make("Trailer", truck);
    trailer->AddComponent<engine::Rigidbody>()->useGravity = false;
    engineSound = Make("EngineSound", truck);
    engineSound->AddComponent<engine::AudioSource>();
    GameObject* scalerObj = Make("Scaler", truck);
    scaler = scalerObj->AddComponent<tween::TweenPosition>();
    GameObject* trailorObj = Make("TrailorPart", truck);
    trailorPart = trailorObj->AddComponent<tween::TweenPosition>();
    for (auto* tw : {scaler, trailorPart}) {
      tw->path = {{0, 0, 0}, {0, 1, 0}};
      tw->factor = 1;
    }
    GameObject* cameraView = Make("CameraView", truck);
    GameObject* animate = Make("Animate", truck);
    trigger->Trailor = trailer;
    trigger->scalerObject = scalerObj;
    trigger->trailorObject = trailorObj;
    trigger->cameraView = cameraView;
    trigger->ObjectAnimate = animate;
    for (int i = 0; i < 4; ++i) {
      // The set stays off while its load is on, so switching the set on shows both. props and
      // trigger->props refer to the same objects, so tests read directly what the trigger changes.
      GameObject* p = Make("Props" + std::to_string(i), truck);
      Make("Load", p)->SetActive(true);
      props.push_back(p);
      trigger->props.emplace_back(p);
    }
    // These children are switched on before the truck, so they are already active when it wakes.
    // The sound must be among them, as the trigger collects the sources that are active at its
    // start.
    for (GameObject* g : {trailer, engineSound, scalerObj, animate}) g->SetActive(true);
    truck->SetActive(true);

    GameObject* managerObj = Make("GameManager");
    manager = managerObj->AddComponent<LevelManger>();
    manager->selectPlayer = truck;
    LevelManger::instance = manager;  // its scene start is not under test

    GameObject* camera = Make("DriveCamera");
    chase = camera->AddComponent<vehicle::ChaseCamera>();
    camera->SetActive(true);

    GameObject* fadeObj = Make("Fade");
    fade = fadeObj->AddComponent<engine::Image>();
    fade->color = {0, 0, 0, 0};

    GameObject* objectives = Make("Objectives");
    handler = objectives->AddComponent<ObjectiveHandler>();
    handler->drive_Camera = camera;
    handler->toFade = fade;
    entries.resize(kLevels);
    handler->AllObjectives.resize(kLevels);
    GameObject* content = Make("Levels");
    content->SetActive(true);
    for (int l = 0; l < kLevels; ++l) {
      // Chains not listed get five objectives: {5, 1} gives lengths 5 and 1, then 5 for the other
      // nine.
      int length = size_t(l) < chainLengths.size() ? chainLengths[size_t(l)] : kObjectives;
      entries[size_t(l)].resize(size_t(length));
      handler->AllObjectives[size_t(l)].All.resize(size_t(length));
      for (int o = 0; o < length; ++o)
        for (int k = 0; k < kEntries; ++k) {
          GameObject* g = Make(
              "L" + std::to_string(l) + "O" + std::to_string(o) + "V" + std::to_string(k), content);
          MakeCar(g);
          entries[size_t(l)][size_t(o)].push_back(g);
          // The same car goes into both lists in the same order, so E(l, o, k) is the object the
          // handler switches.
          handler->AllObjectives[size_t(l)].All[size_t(o)].AsociatedObjects.push_back(
              {true, engine::GameObjectRef(g)});
        }
    }
    // Done last, once the lists and references are filled; the tick after it runs the starts, so
    // currentLevel is set when the constructor returns.
    objectives->SetActive(true);
    Tick();  // starts run
  }

  static void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Get().Tick(1 / 60.f);
  }
  // Rounds to the nearest frame: 0.1 s is 6 and 0.45 s is 27. Without the added 0.5, a product
  // just under a whole number would lose a frame.
  static void Seconds(float s) { Tick(int(s * 60 + 0.5f)); }
  // Starts the chain and runs its step 0 (0.05 s later).
  void Begin() {
    handler->InitObjeiveMech();
    Seconds(0.1f);
  }
};

// Fresh engine and store around every test.
struct ObjectiveTest : ::testing::Test {
  void SetUp() override {
    engine::ResetAll();
    // The in-memory store is opened before Get is used, so the level and mode a scene stores don't
    // carry over to saved progress on disk.
    engine::Store::OpenInMemory();
    engine::Store::Get().DeleteAll();
    auto dir = std::filesystem::temp_directory_path() / "hauler-objective-tests";
    std::filesystem::create_directories(dir);
    engine::SetDataDir(dir);
    engine::ClearLog();
  }
  void TearDown() override {
    engine::ResetAll();
    // A test can end with a dialog or the fail menu up, which leaves the scale at 0; the next
    // test's clock would then stand still.
    engine::Time::timeScale = 1;
  }
};

}  // namespace game::testing
