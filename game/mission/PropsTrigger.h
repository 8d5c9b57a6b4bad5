#pragma once
// Cargo on the truck: touching any layer of `layermask` (the ground) fails the level, every time.
#include "engine/component.h"
#include "engine/physics/layer_mask.h"

namespace game {

class PropsTrigger : public engine::Component {
 public:
  engine::LayerMask layermask;  // layers the cargo must not touch

  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
