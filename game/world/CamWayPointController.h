#pragma once
// A relay volume of the cinematic camera route: the rig ("CinematicCam") entering it is sent on
// to the next point, or switched off at the last one.
#include "engine/component.h"

namespace game {

class CamWayPointController : public engine::Component {
 public:
  engine::GameObjectRef cinematicCam;
  engine::GameObjectRef nextDestinationPoint;
  bool isLastDestination = false;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
