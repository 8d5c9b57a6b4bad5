#pragma once
// The physics world on Bullet: one fixed step per engine fixed step (0.02 s of scaled time),
// layers 0..31 with a collision matrix, ray casts with layer masks, and trigger and collision
// reports. Components join the world when enabled and leave when disabled, so deactivating an
// object takes its bodies out and reactivating puts them back where the transform says.
//
// Reports reach every component of the collider's object and of the object carrying its rigid
// body (disabled components too, so a report can enable a behaviour), in a fixed pair order.
// Stay is reported once per fixed step per touching pair.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_mask.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* gameObject() const;
  // A hit on still geometry: a collider no dynamic body moves (static, or on a kinematic body).
  bool still() const;
};

class Physics {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr int kAllLayers = -1;

  // The collision matrix: colliders on layers a and b pass through each other when ignored.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  // The layers that layer `layer` collides with.
  static LayerMask GetLayerCollisionMask(int layer);

  static Vec3 gravity();
  static void SetGravity(Vec3 g);

  // The nearest collider along the ray on a layer in `layerMask`; triggers only when asked.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      LayerMask layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
  // Every collider the ray crosses, nearest first, for callers that skip some of them.
  static std::vector<RaycastHit> RaycastAll(
      Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
      LayerMask layerMask = kDefaultRaycastLayers, bool hitTriggers = false);

  // Delivers a report between two colliders exactly as the world would: to every component of
  // both objects and of the objects carrying their bodies. For scripts and tests.
  static void ReportTrigger(Collider& a, Collider& b, ContactPhase phase);
  static void ReportCollision(Collider& a, Collider& b, ContactPhase phase);

  // One fixed step of `dt` seconds; the engine calls it after FixedUpdate.
  static void Simulate(float dt);
  // Applies transform and field changes made since the last step (ray casts do this first).
  static void SyncTransforms();

  // Back to defaults (matrix, gravity) with a fresh, empty world. Objects still in the world are
  // put back into the fresh one.
  static void Reset();
  // Whether dynamic bodies at rest fall asleep (on by default; Reset turns it back on). A
  // sleeping body keeps its stay reports and wakes when touched, moved, pushed, driven, lifted,
  // pulled by a joint or left without support.
  static void SetSleeping(bool on);
  static bool sleeping();

  struct Stats {
    int bodies = 0;
    int staticColliders = 0;
    int triggers = 0;
    int wheels = 0;
    int touchingPairs = 0;
    int64_t steps = 0;
  };
  static Stats stats();
};

}  // namespace engine
