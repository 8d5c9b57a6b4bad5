#pragma once
// Elapsed driving time of a vehicle as "mm:ss". The level complete screen shows the selected
// vehicle's string; an opponent's finish trigger stops it.
#include <string>

#include "engine/component.h"

namespace game {

class CounterUp : public engine::Component {
 public:
  float secondsCount = 0;
  int minuteCount = 0;
  bool stopTimer = false;
  std::string timer;

  void Update() override;
};

}  // namespace game
