#pragma once
// A box: `size` in object space (scaled by the object's scale), centred on `center`.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size = {1, 1, 1};
  Vec3 center = {0, 0, 0};
};

}  // namespace engine
