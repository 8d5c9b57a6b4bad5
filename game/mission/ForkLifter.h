#pragma once
// The forklift's forks: raised and lowered from the on-screen fork lever (SliderHandler's
// Slider7Val), clamped between local heights -0.1 and 0.1.
#include "engine/component.h"

namespace game {

class ForkLifter : public engine::Component {
 public:
  engine::GameObjectRef FrontLifter;  // the forks; their transform moves
  engine::GameObjectRef slider;       // the fork lever, shown when the forklift starts

  static constexpr float kSpeed = 0.03f;  // local units per second of game time
  static constexpr float kLow = -0.1f;
  static constexpr float kHigh = 0.1f;
  static constexpr float kDepth = 0.1238635f;  // the forks' fixed local z
  static constexpr float kDeadZone = 0.4f;     // lever values within ±0.4 leave them still

  void Start() override;
  void Update() override;
};

}  // namespace game
