#pragma once
// Plays the current mission level as a careful player would, through the player's own controls:
// it closes the job dialogs with their OK button, takes whichever vehicle the objective chain has
// handed over, and drives it along a path to its goal with the vehicle package's computer driver:
// a car into the open parking slot, the truck into its bay or over the finish line (along the
// level's AutopilotRoute where it has one), the forklift under a pallet and over a slot with the
// fork lever. It touches nothing but the throttle, brake, steer, handbrake and lever inputs and
// the dialogs' buttons.
#include <string>
#include <vector>

#include "engine/component.h"
#include "game/autopilot/ForkliftPilot.h"
#include "packages/vehicle/PathDriver.h"

namespace game {

class Autopilot : public engine::Component {
 public:
  // The one autopilot, on an object that survives scene loads; created on first use.
  static Autopilot* Engage();
  static void Disengage();
  static Autopilot* Current();

  // What it is doing now, or where it stopped ("Car1 to Slot1", "waiting for a vehicle").
  const std::string& status() const { return status_; }

  void Update() override;
  void OnDisable() override;

 private:
  void Release();
  bool CloseDialog();
  void DriveToSlot(vehicle::CarController& car, engine::GameObject& slot);
  void DriveToFinish(vehicle::CarController& car);
  void Follow(vehicle::CarController& car, const std::vector<engine::Vec3>& path,
              const vehicle::DriverSettings& how, const std::string& what);

  std::string status_ = "waiting for a level";
  vehicle::PathDriver driver_;
  std::string plan_;        // the job the path was made for; a new job makes a new path
  float dialogSince_ = -1;  // unscaled time the open dialog was first seen
  ForkliftPilot forklift_;
};

}  // namespace game
