#pragma once
// Moves its object along the scene's navigation mesh towards a destination, at up to `speed`,
// speeding up by `acceleration`, turning at up to `angularSpeed` degrees a second, and stopping
// within `stoppingDistance`; agents steer round each other. Disabled, it stands still. While
// the mesh is still baking, or when there is none, it stands still and keeps its destination.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/navigation/nav_mesh.h"

namespace engine {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float acceleration = 8;
  float angularSpeed = 120;  // degrees per second
  float stoppingDistance = 0;
  float radius = 0.5f;
  float height = 2;
  bool updateRotation = true;

  // Stores the destination and sends the agent there; false while it has no place on a mesh.
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // Straight-line distance left to the destination; 0 without one.
  float remainingDistance() const;
  Vec3 velocity() const { return velocity_; }
  bool onNavMesh() const { return crowdIndex_ >= 0; }
  // Moves the agent to a point (on the mesh when there is one), keeping its destination.
  void Warp(Vec3 position);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Join();
  void Leave();
  int crowdIndex_ = -1;
  Vec3 destination_;
  bool hasDestination_ = false;
  bool moving_ = false;
  bool warned_ = false;
  Vec3 velocity_;
  NavAgentParams sent_;  // what the crowd was last told
};

}  // namespace engine
