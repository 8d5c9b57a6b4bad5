#pragma once
// What the ground is to the wheels in each environment: each time its object is activated, the
// shared surfaces the level colliders name (`surfaces`: the road, its verges, the open ground)
// take the grip, rolling resistance and kind of the stored environment's list, in the same
// order (normal: asphalt and grass; snow: packed snow and drifts; desert: dusty asphalt and sand).
// Any other environment value leaves the surfaces as they are. A dressing may name its own
// environment instead of the stored one.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/physics/surface.h"

namespace game {

class SurfaceDressing : public engine::Component {
 public:
  // -1: the stored environment mode; 0, 1 or 2: always that one (a free-drive look of its own).
  int environment = -1;
  std::vector<std::shared_ptr<engine::Surface>> surfaces;
  std::vector<std::shared_ptr<engine::Surface>> normal, snow, desert;

  void OnEnable() override;
};

}  // namespace game
