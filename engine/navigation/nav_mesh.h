#pragma once
// The scene's navigation mesh, baked from its static colliders (solid box colliders that no
// rigid body moves), and the crowd that moves the agents on it with avoidance between them.
// Recast and Detour stay behind this header.
//
// The bake runs at the first update of the first agent of a scene (after everything that frame
// switched on is in place) and is dropped when the last agent goes (a scene change). It blocks
// by default, so headless runs and tests are repeatable; the desktop player turns on
// `backgroundBake`: the bake then runs on a worker thread, a bake done within a few milliseconds
// is taken at once, and a longer one leaves the agents standing (keeping their destinations)
// until a later frame finds it done.
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct NavMeshSettings {
  float agentRadius = 0.6f;
  float agentHeight = 2.0f;
  float agentClimb = 0.6f;
  float maxSlope = 40;  // degrees
  float cellSize = 0;   // metres; 0 picks one from the scene's size (0.3 .. 2)
  float cellHeight = 0.2f;
};

// Triangles to bake, in world space: 3 floats a vertex, 3 indices a triangle.
struct NavGeometry {
  std::vector<float> verts;
  std::vector<int> tris;
  void AddBox(Vec3 centre, Quat rotation, Vec3 halfExtents);
};

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float maxSpeed = 3.5f;
  float maxAcceleration = 8.0f;
};

struct NavAgentState {
  Vec3 position;
  Vec3 velocity;
  bool valid = false;
};

class NavMesh {
 public:
  static NavMesh& Get();
  static inline bool backgroundBake = false;
  // How long the bake that starts a background bake waits for it before leaving it running.
  static constexpr int kInlineWaitMs = 4;
  // Holds background bakes before they start, so a test can see agents wait; anything that
  // waits for the bake (Wait, Clear, a new Bake) lets it go.
  static void HoldBackgroundBakes(bool hold);
  static inline NavMeshSettings settings;
  // Seconds between crowd updates; agents run on at their velocity in between, so walkers and
  // slow traffic cost a quarter at 60 frames a second. 0 updates every frame.
  static inline float crowdInterval = 1.0f / 15.0f;

  // The static box colliders of the scene as triangles.
  static NavGeometry CollectSceneGeometry();
  // Bakes `geometry` now (blocking) or on a worker thread; replaces any mesh and crowd.
  void Bake(NavGeometry geometry, bool background);
  // Bakes the current scene's geometry unless a mesh or bake is already there.
  void EnsureBaked();
  // Adopts a finished background bake. Cheap; called every frame by the agents.
  void Poll();
  // Waits for a background bake to finish and adopts it.
  void Wait();
  void Clear();

  bool ready() const;
  bool baking() const;
  // Polygons of the current mesh; 0 when there is none (empty or bad geometry).
  int polygonCount() const;
  float lastBakeMilliseconds() const;

  // A path of corner points from `from` to `to` along the mesh; false when either end is off it.
  bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
  // The nearest point on the mesh within `maxDistance`; false when there is none.
  bool SamplePosition(Vec3 p, float maxDistance, Vec3& hit) const;

  // Crowd agents. Add returns -1 when the mesh is not ready or the point is off the mesh.
  int AddAgent(Vec3 position, const NavAgentParams& params);
  void RemoveAgent(int index);
  void UpdateAgent(int index, const NavAgentParams& params);
  bool MoveAgent(int index, Vec3 target);
  void StopAgent(int index);
  NavAgentState AgentState(int index) const;
  // Moves every crowd agent by `dt` seconds, once per frame whoever asks first. The crowd itself
  // updates every `crowdInterval`; AgentState carries agents on at their velocity in between.
  void Tick(float dt, int frame);

  // Components that use the mesh count themselves in and out; the last one out drops the mesh.
  void Retain();
  void Release();

 private:
  NavMesh();
  ~NavMesh();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
