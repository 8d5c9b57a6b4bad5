#pragma once
// A timed splash: initialises analytics when created and loads the menu scene after `time` s.
#include "engine/component.h"

namespace game {

class SceneSwitch_ZQ : public engine::Component {
 public:
  int time = 3;

  void Awake() override;
  void Start() override;
  void Switch();
};

}  // namespace game
