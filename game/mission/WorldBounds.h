#pragma once
// The edge of the world: a vehicle that has fallen below the ground (off the map, through a gap)
// crashes in a mission, and in free driving is put back on the nearest road the way ResetPlayer
// puts an overturned truck back: a little above the road, upright, facing as it was.
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace game {

class WorldBounds : public engine::Component {
 public:
  float floorHeight = -3;  // world y below which a vehicle has left the world
  // Free-drive road strips: objects whose MeshRenderer box is the road surface.
  std::vector<engine::GameObjectRef> roads;
  // Lift above the road. ResetPlayer lifts 5; from that height the truck lands too hard for its
  // wheels and rests on its chassis, so a fallen truck is set down from lower.
  float resetHeight = 1;

  void Update() override;

  // The nearest point on the road strips to `p`, on their centre height; `p` when there are none.
  engine::Vec3 NearestRoadPoint(engine::Vec3 p) const;

 private:
  void PutBackOnRoad(engine::GameObject* vehicle);
};

}  // namespace game
