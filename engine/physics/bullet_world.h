#pragma once
// Inside the physics world: the Bullet objects and the records that tie them to components.
// Only engine/physics/*.cpp include this; nothing above the engine sees a Bullet header.
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/pivot_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

// How far around something that moves or goes sleeping bodies are woken: more than a wheel's
// reach below its body.
inline constexpr float kWakeReach = 1.5f;
// A body slower than these for two seconds falls asleep (metres and radians per second).
inline constexpr float kSleepSpeed = 0.05f;
inline constexpr float kSleepSpin = 0.05f;

// Collision objects carry their record in the user pointer and its kind in the user index.
enum RecKind : int { kShapeRec = 1, kBodyRec = 2 };

struct BodyRec;

struct ShapeRec {
  Collider* collider = nullptr;
  BoxCollider* box = nullptr;      // nullptr for wheels
  WheelCollider* wheel = nullptr;  // nullptr for boxes
  uint64_t serial = 0;
  BodyRec* body = nullptr;                    // the body it moves with; nullptr while static
  bool resolved = false;                      // attached (or made static) since it joined
  bool trigger = false;                       // as built
  std::shared_ptr<btBoxShape> shape;          // shared by every box of the same size
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers have their own
  // As built, to notice changes made by game code.
  Vec3 size, center, scale;
  Vec3 pos;
  Quat rot;
  btTransform local;  // a solid child's pose in its body's frame
  int layer = 0;
  // Whether a component hears this shape's contacts, as of a tree version and body.
  uint64_t heardVersion = ~uint64_t(0);
  uint64_t heardBody = 0;
  bool heard = false;
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  uint64_t serial = 0;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ShapeRec*> solids;
  std::vector<ShapeRec*> triggers;
  std::vector<ShapeRec*> wheels;
  bool inWorld = false;
  bool rebuild = true;
  bool compoundShape = false;  // false: the single solid's box is the body's shape
  // As applied.
  float mass = 0;
  bool kinematic = false;
  int constraints = 0;
  bool gravity = true;
  float drag = -1, angularDrag = -1, friction = -1, bounciness = -1;
  Vec3 com;
  int layer = 0;
  int depth = 0;
  Vec3 pos;  // the transform's pose as the world last saw it
  Quat rot;
};

struct JointRec {
  PivotJoint* joint = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  BodyRec* a = nullptr;  // the bodies it holds while built
  BodyRec* b = nullptr;
};

// Describes a collision object for filtering and reports.
struct ObjectInfo {
  ShapeRec* shape = nullptr;  // own object of a static collider or trigger
  BodyRec* body = nullptr;    // the body it belongs to
  bool trigger = false;
  bool dynamic = false;
  int layer = 0;
};

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(Rigidbody* rb);
  void Remove(Rigidbody* rb);
  void Add(PivotJoint* j);
  void Remove(PivotJoint* j);
  // The body of a rigid body in the world, built now if it was waiting; nullptr when not in it.
  btRigidBody* Ensure(const Rigidbody* rb);

  void Step(float dt);
  void Sync();
  // Sync before a query, skipped while nothing moved or came since the last sync this frame: the
  // chase camera casts several rays a frame, and a full sync walks every body and collider.
  void SyncForQuery();
  void Reset();
  bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask, bool hitTriggers,
               const btCollisionObject* exclude, RaycastHit* hit);
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask,
                                     bool hitTriggers);
  void Deliver(Collider& a, Collider& b, ContactPhase phase, bool trigger, const Collision* forA,
               const Collision* forB);

  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool Ignores(int a, int b) const { return ((matrix_[a & 31] >> (b & 31)) & 1u) != 0; }
  uint32_t CollisionMask(int layer) const { return ~matrix_[layer & 31]; }
  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g);
  void SetSleeping(bool on);
  bool sleeping() const { return sleeping_; }
  Physics::Stats stats() const;

  static ObjectInfo Describe(const btCollisionObject* o);
  static bool InWorld(const Collider* c, uint64_t serial);

 private:
  PhysicsWorld();
  ~PhysicsWorld();
  void NewWorld();
  std::shared_ptr<btBoxShape> BoxShape(Vec3 half);
  void CompactShapes();
  bool Empty() const { return shapes_.size() == deadShapes_ && bodies_.empty(); }
  void DropBulletObjects();
  void Resolve();
  void ResolveShape(ShapeRec* s);
  void Detach(ShapeRec* s);
  void BuildOwnObject(ShapeRec* s);
  void RebuildBody(BodyRec* b);
  void TakeOut(BodyRec* b);
  void WakeAround(const btCollisionObject* o);
  // Joints (pivot_joints.cpp): built while both bodies are dynamic and in the world.
  void SyncJoints();
  void Unbuild(JointRec* j);
  void DropJointsOf(const BodyRec* b);
  void SyncPoses();
  void SimulateWheels(BodyRec* b, float dt);
  void WriteBack();
  void Report();  // gather, merge, deliver
  void GatherPairs();
  void MergePairs();
  void DeliverPairs();
  void Order();

  struct Pair {
    uint64_t a = 0, b = 0;  // serials, a < b
    ShapeRec* sa = nullptr;
    ShapeRec* sb = nullptr;
    Ref<Collider> ca, cb;
    bool trigger = false;
    bool heard = false;  // a component on either side declares a contact callback
    int report = -1;     // its contacts in the step's reports, for a heard collision
  };
  // What each side of a collision pair is told; kept apart so pairs stay small to sort and copy.
  struct PairReport {
    Collision forA, forB;
  };

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<ShapeRec>> shapes_;  // in joining order
  size_t deadShapes_ = 0;                          // removed ones not yet compacted away
  std::map<std::array<float, 3>, std::weak_ptr<btBoxShape>> boxShapes_;  // by half extents
  size_t boxShapesPruned_ = 0;
  std::vector<std::unique_ptr<BodyRec>> bodies_;   // in joining order
  std::vector<std::unique_ptr<JointRec>> joints_;  // in joining order
  std::vector<BodyRec*> writeOrder_;               // parents before children
  std::vector<ShapeRec*> pending_;
  bool resolveAll_ = false;
  // When the world last matched the scene: the transform change count and the frame.
  struct SyncStamp {
    uint64_t transforms = ~uint64_t(0);
    int frame = -1;
    bool operator==(const SyncStamp&) const = default;
  };
  static SyncStamp Now();
  SyncStamp synced_;
  bool orderDirty_ = true;
  uint64_t nextSerial_ = 1;
  uint32_t matrix_[32] = {};
  Vec3 gravity_ = {0, -9.81f, 0};
  std::vector<Pair> pairs_, current_, merged_;
  std::vector<PairReport> reports_, currentReports_;  // of pairs_ and of current_
  std::vector<uint32_t> order_;
  int64_t steps_ = 0;
  uint64_t generation_ = 0;  // counts fresh worlds
  bool stepping_ = false;
  bool sleeping_ = true;
};

// Conversions.
inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace engine
