#pragma once
// One level button: opens itself when the stored unlock value of the chosen environment reaches
// its level number. It never locks again; the scene sets every button up locked.
#include "engine/component.h"

namespace game {

class LevelLockingCheck : public engine::Component {
 public:
  int ID = 1;
  int LockingValue = 0;

  void OnEnable() override;
};

}  // namespace game
