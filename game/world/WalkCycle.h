#pragma once
// Swings a walking figure's legs and arms in step with how fast its object moves over the ground
// (a navigation-mesh walker): a stride per `stride` metres, legs forward and back by `swing`
// degrees, the arms the other way; standing still brings them back to hang.
#include "engine/component.h"
#include "engine/math.h"

namespace game {

class WalkCycle : public engine::Component {
 public:
  engine::GameObjectRef legLeft, legRight, armLeft, armRight;  // pivots at the hip and shoulder
  float stride = 1.4f;    // m walked per full cycle (two steps)
  float swing = 28;       // degrees each leg swings forward and back at a walk
  float armSwing = 0.7f;  // the arms' swing as a share of the legs'

  void Start() override;
  void LateUpdate() override;
  float phase() const { return phase_; }

 private:
  engine::Vec3 last_;
  float phase_ = 0;       // radians
  float amount_ = 0;      // 0 standing .. 1 walking
  bool resting_ = false;  // the limbs were last set hanging straight
};

}  // namespace game
