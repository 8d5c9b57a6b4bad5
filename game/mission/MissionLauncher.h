#pragma once
// Stand-in front end for the placeholder splash and menu scenes: stores the choices the gameplay
// scene reads and loads a scene, from buttons or after a delay. The real front end replaces the
// scenes that use it.
#include <string>

#include "engine/component.h"

namespace game {

class MissionLauncher : public engine::Component {
 public:
  int autoLoadScene = -1;   // build index loaded on its own after autoLoadDelay; -1: none
  float autoLoadDelay = 1;  // seconds of game time

  void Start() override;

  void SetFreeMode();     // "Mode" = "free"
  void SetMissionMode();  // "Mode" = "challange"
  void SetEnvironment(int mode);
  void SetLevel(int level);
  void SetVehicle(int vehicle);
  void LoadScene(int buildIndex);
  void AutoLoad();
};

}  // namespace game
