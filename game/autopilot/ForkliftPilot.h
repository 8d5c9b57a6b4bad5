#pragma once
// The autopilot's forklift work, one pallet at a time: forks to the pallet's height, lined up on
// its runners and in under it, lifted, backed out, carried to the open slot (over the trailer
// deck with the forks right up, low over a slot on the ground), held there until it is parked,
// set down and backed away. Its answer each frame is the driving controls and the fork lever.
#include <string>

#include "engine/game_object.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/PathDriver.h"

namespace game {

class ForkLifter;

class ForkliftPilot {
 public:
  struct Controls {
    vehicle::DriveInput drive;
    float lever = 0;
  };

  void Reset();
  Controls Step(vehicle::CarController& forklift, ForkLifter& forks, std::string& status);

 private:
  enum class Phase { Choose, ToPallet, Lift, BackOut, ToSlot, Hold, Lower, Leave };

  Controls Decide(vehicle::CarController& forklift, ForkLifter& forks, std::string& status,
                  float dt, float lo, float hi, engine::Vec3 pivot);
  float Lever(ForkLifter& forks, float wantY) const;
  void Begin(Phase p, vehicle::CarController& forklift);
  // A path that lines the forks up with `centre` along `axis` and stops them under it.
  void PlanInto(vehicle::CarController& forklift, engine::Vec3 centre, engine::Vec3 axis);
  bool Stalled(vehicle::CarController& forklift, float dt);

  Phase phase_ = Phase::Choose;
  engine::GameObjectRef load_;
  engine::GameObjectRef slot_;
  vehicle::PathDriver driver_;
  engine::Vec3 backFrom_;
  engine::Vec3 stillAt_;
  float stillFor_ = 0;
  float phaseTime_ = 0;
  bool missed_ = false;  // the lift left the pallet where it was
  float slotY_ = 0;      // height of the slot the pallet goes to
  float pickBase_ = 0;   // height the pallet stood at when the forks went under it
};

}  // namespace game
