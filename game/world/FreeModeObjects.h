#pragma once
// Switches on the free-drive map's own land, dressing and life when the game mode is "free":
// every object of `objects`. The stored environment plays no part (the land draws its own look).
#include <vector>

#include "engine/component.h"

namespace game {

class FreeModeObjects : public engine::Component {
 public:
  std::vector<engine::GameObjectRef> objects;

  void Start() override;
};

}  // namespace game
