#pragma once
// Keeps a follow camera out of the world's fixed geometry. The line from the point the camera
// looks at to where it wants to stand is cast against the terrain and the static colliders; the
// camera is pulled in to just short of the first hit and lifted over the ground under it at once,
// and eased back out when the way clears, so it never shows the inside of a hill or a wall and
// never jitters on the way out. Pulled in, it also rises, so that close behind a long vehicle it
// looks down over the trailer and its load instead of sitting inside them.
#include "engine/math.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"

namespace engine {
class GameObject;
}

namespace vehicle {

struct CameraClearanceRules {
  float margin = 0.5f;           // kept between the camera and what it would hit
  float minDistance = 2.5f;      // it is never pulled closer to the look point than this
  float groundClearance = 1.0f;  // above the ground under it
  float outRate = 1.5f;          // easing back out, 1/s; going in happens at once
  float risePerMetreIn = 0.6f;   // metres it rises for each metre it is pulled in
};

// The first fixed obstacle on the way from `from` to `to`: terrain, or a static or kinematic
// collider on `layers`. Moving bodies, triggers and everything under `ignore`'s root (the followed
// vehicle, its trailer and cargo) are not obstacles.
struct Obstacle {
  bool hit = false;
  float distance = 0;  // from `from`
  engine::Vec3 normal;
};
Obstacle FindObstacle(engine::Vec3 from, engine::Vec3 to, const engine::GameObject* ignore,
                      engine::LayerMask layers);

// Height of the ground under `p`: the higher of the terrain and the fixed colliders found below a
// point a little above it. False when there is none.
bool GroundHeight(engine::Vec3 p, const engine::GameObject* ignore, engine::LayerMask layers,
                  float* height);

class CameraClearance {
 public:
  // Where the camera stands this frame, given where it wants to stand and the point it looks at.
  // Obstacles are on `layers`; `ignore` is the followed object.
  engine::Vec3 Resolve(engine::Vec3 look, engine::Vec3 wanted, const engine::GameObject* ignore,
                       engine::LayerMask layers, const CameraClearanceRules& rules, float dt);
  // Forgets the easing: the next Resolve puts the camera where it should be at once.
  void Reset() { fresh_ = true; }

 private:
  bool fresh_ = true;
  float shortfall_ = 0;  // metres pulled in from the wanted distance, eased
  float lift_ = 0;       // metres lifted over the ground, eased
};

}  // namespace vehicle
