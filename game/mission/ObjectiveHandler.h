#pragma once
// The objective chain of the mission levels: started by the level intro, advanced one step per
// completed parking, runs each level's scripted step actions and ends the level after the last.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/widgets.h"
#include "game/mission/ObjectiveTypes.h"

namespace game {

class TriggerObject;

class ObjectiveHandler : public engine::Component {
 public:
  static inline engine::Ref<ObjectiveHandler> instance;  // set when the component is created

  std::vector<Level> AllObjectives;    // one chain per level index
  engine::GameObjectRef drive_Camera;  // carries the chase camera
  engine::Ref<engine::Image> toFade;   // full-screen fade overlay
  int currentLevel = 0;                // level index, set when the component starts
  bool Started = false;
  int Progress = 0;  // index of the objective in progress
  bool fading = false;
  bool fadeIn = false;
  bool fadeOut = false;
  engine::GameObjectRef selectedPlayer;  // the truck, refreshed before each step's actions

  void Awake() override;
  void Start() override;
  void Update() override;

  // Starts the chain of the current level (called when the level intro ends).
  void InitObjeiveMech();
  // One parking completed: next step, its actions, then a fade or the end of the level.
  void Progressed();
  // The scripted actions of the current level for the current Progress.
  void level_caseScenerio();

  // Delayed operations the step actions invoke by name.
  void SetTerget();
  void VehicleMakeActive();
  void VehicleMakeActiveLevel9();
  void EnableIt();

  // The level index rule shared with the mission controller: stored level - 1 below 11, else 0.

  // The current level's chain (nullptr when the scene has none for it) and its length.
  const Level* Chain() const;
  int ChainLength() const;
  // AObject of entry `entry` of objective `objective` of the current level (or of `levelIndex`);
  // nullptr, with a warning, when the scene does not provide it.
  engine::GameObject* Entry(int objective, int entry) const;
  engine::GameObject* EntryOf(int levelIndex, int objective, int entry) const;

 private:
  void ActivateObjective(int objective);
  void SwapObjectives();
  TriggerObject* Truck() const;
  void FreezeTruck();
  void ReleaseTruck();
  void LockTrailer(bool locked);
  void Parts(bool forward);
  void Sound(int state);
  void OpenSlot(int objective);
  void SecondCar(const std::string& dialog);
  void SettleLoadedCars();
  void Dialog(const std::string& text);
  void TruckCall(void (TriggerObject::*fn)(int), int value);
  void LoadedCarsToCargo(int levelIndex);
};

}  // namespace game
