#pragma once
// Switches on the free-drive map's own dressing and life when the game mode is "free": every
// object of `objects`, and the element of `byEnvironment` for the stored environment mode.
#include <vector>

#include "engine/component.h"

namespace game {

class FreeModeObjects : public engine::Component {
 public:
  std::vector<engine::GameObjectRef> objects;
  std::vector<engine::GameObjectRef> byEnvironment;

  void Start() override;
};

}  // namespace game
