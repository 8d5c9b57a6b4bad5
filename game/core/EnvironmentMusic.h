#pragma once
// Picks the gameplay music for the environment being played: it sets the sound manager's
// BgSound before the HUD starts it, from one drive loop per environment (0 normal, 1 snow,
// 2 desert). Free driving takes the snow loop, as it takes the snow sky.
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/component.h"

namespace game {

class EnvironmentMusic : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> driveLoops;

  // Runs when the scene loads, before any Start, so the HUD's Start plays the chosen loop.
  void Awake() override;
};

}  // namespace game
