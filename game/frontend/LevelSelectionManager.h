#pragma once
// The plain level-button target: store the level, load the gameplay scene at once.
#include "engine/component.h"

namespace game {

class LevelSelectionManager : public engine::Component {
 public:
  void SetLevelValue(int lValue);
  void LoadGamePlay();
};

}  // namespace game
