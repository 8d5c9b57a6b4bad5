// Navigation-mesh agents on a baked mesh: going round a wall, standing still without a mesh, and
// the relay triggers that send an agent on and switch the camera rig off at the last one.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "tests/game/world_fixture.h"

namespace game {
namespace {

using Navigation = WorldTest;

// 100 x 100 m of ground with a wall across the middle that leaves a gap at x > 30.
const char* kGround = R"({"name": "Ground", "position": [0, -0.5, 0],
    "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
  {"name": "Wall", "position": [-10, 1.5, 0],
    "components": [{"type": "BoxCollider", "size": [80, 4, 1]}]})";

TEST_F(Navigation, AgentGoesRoundTheWallAndStopsAtItsDestination) {
  Load(std::string(kGround) + R"(, {"name": "Walker", "position": [0, 0, -20],
      "components": [{"type": "NavMeshAgent", "speed": 5, "acceleration": 20, "radius": 0.5,
                      "stoppingDistance": 0.5}]})");
  Frames(1);
  ASSERT_TRUE(engine::NavMesh::Get().ready());
  EXPECT_GT(engine::NavMesh::Get().polygonCount(), 0);
  std::vector<engine::Vec3> path;
  ASSERT_TRUE(engine::NavMesh::Get().CalculatePath({0, 0, -20}, {0, 0, 20}, path));
  EXPECT_GE(path.size(), 3u) << "a corner at the gap";
  bool pastGap = false;
  for (auto& p : path) pastGap |= p.x > 29;
  EXPECT_TRUE(pastGap);

  auto* agent = Get<engine::NavMeshAgent>("/Walker");
  EXPECT_TRUE(agent->SetDestination({0, 0, 20}));
  float maxX = 0;
  for (int i = 0; i < 60 * 40 && agent->remainingDistance() > 0.6f; ++i) {
    Frames(1);
    maxX = std::max(maxX, Obj("/Walker")->transform.position().x);
  }
  EXPECT_LE(agent->remainingDistance(), 0.6f);
  EXPECT_GT(maxX, 29) << "it went through the gap, not the wall";
  Frames(30);
  EXPECT_LT(engine::Length(agent->velocity()), 0.2f) << "stopped";
}

// A map switches its walls on as its walkers wake (free drive's life and town blocks): the mesh
// is baked after that, so the walls are in it.
TEST_F(Navigation, WallsSwitchedOnAsTheAgentsWakeAreInTheMesh) {
  std::string scene = kGround;
  scene.replace(scene.find(R"("name": "Wall",)"), 15, R"("name": "Wall", "active": false,)");
  Load(scene + R"(, {"name": "Walker", "position": [0, 0, -20],
      "components": [{"type": "NavMeshAgent"}]})");
  Obj("/Wall")->SetActive(true);
  Frames(1);
  std::vector<engine::Vec3> path;
  ASSERT_TRUE(engine::NavMesh::Get().CalculatePath({0, 0, -20}, {0, 0, 20}, path));
  bool pastGap = false;
  for (auto& p : path) pastGap |= p.x > 29;
  EXPECT_TRUE(pastGap) << "the path goes round the wall";
}

TEST_F(Navigation, NoGeometryMeansALogLineAndAnAgentThatStandsStill) {
  engine::LogCapture log;
  Load(R"({"name": "Walker", "position": [3, 0, 4], "components": [{"type": "NavMeshAgent"}]})");
  Frames(1);
  EXPECT_FALSE(Get<engine::NavMeshAgent>("/Walker")->SetDestination({10, 0, 10}));
  Frames(60);
  EXPECT_EQ(Obj("/Walker")->transform.position(), (engine::Vec3{3, 0, 4}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no static colliders"));
  // The destination is kept for when a mesh exists.
  EXPECT_EQ(Get<engine::NavMeshAgent>("/Walker")->destination(), (engine::Vec3{10, 0, 10}));
}

TEST_F(Navigation, BackgroundBakeKeepsAgentsStandingUntilItIsDone) {
  engine::NavMesh::backgroundBake = true;
  engine::NavMesh::HoldBackgroundBakes(true);  // a bake that outlasts every frame below
  Load(std::string(kGround) + R"(, {"name": "Walker", "position": [0, 0, -20],
      "components": [{"type": "NavMeshAgent", "speed": 5}]})");
  auto* agent = Get<engine::NavMeshAgent>("/Walker");
  EXPECT_FALSE(agent->SetDestination({0, 0, -30})) << "no mesh yet";
  Frames(60);
  EXPECT_TRUE(engine::NavMesh::Get().baking());
  EXPECT_FALSE(agent->onNavMesh());
  EXPECT_EQ(Obj("/Walker")->transform.position(), (engine::Vec3{0, 0, -20})) << "it stands";
  EXPECT_EQ(agent->destination(), (engine::Vec3{0, 0, -30})) << "and keeps where it goes";

  engine::NavMesh::Get().Wait();  // lets the held bake run and takes it
  engine::NavMesh::backgroundBake = false;
  EXPECT_TRUE(engine::NavMesh::Get().ready());
  Frames(60);
  EXPECT_TRUE(agent->onNavMesh());
  EXPECT_LT(Obj("/Walker")->transform.position().z, -22) << "it set off once the mesh was there";
}

// Relays: the rig starts inside relay A, which sends it to B; B is the last and switches it off.
// The traffic car ("Enemy") starts inside R1, which sends it on to R2, which sends it back.
const char* kRelays = R"(,
  {"name": "Rig", "tag": "CinematicCam", "position": [0, 0, -30],
   "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
     {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1]},
     {"type": "NavMeshAgent", "speed": 10, "acceleration": 40}]},
  {"name": "A", "position": [0, 1, -30], "components": [{"type": "BoxCollider", "isTrigger": true,
     "size": [4, 4, 4]}, {"type": "CamWayPointController", "nextDestinationPoint": "/B"}]},
  {"name": "B", "position": [20, 1, -30], "components": [{"type": "BoxCollider", "isTrigger": true,
     "size": [4, 4, 4]}, {"type": "CamWayPointController", "isLastDestination": true}]},
  {"name": "Car", "tag": "Enemy", "position": [-30, 0, -10],
   "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
     {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1]},
     {"type": "NavMeshAgent", "speed": 8, "acceleration": 40}]},
  {"name": "R1", "position": [-30, 1, -10], "components": [{"type": "BoxCollider",
     "isTrigger": true, "size": [4, 4, 4]}, {"type": "WaypointReached", "nextDestination": "/R2"}]},
  {"name": "R2", "position": [-30, 1, -40], "components": [{"type": "BoxCollider",
     "isTrigger": true, "size": [4, 4, 4]}, {"type": "WaypointReached", "nextDestination": "/R1"}]})";

TEST_F(Navigation, RelaysSendAgentsOnAndTheLastSwitchesTheRigOff) {
  Load(std::string(kGround) + kRelays);
  Frames(2);
  auto* rigAgent = Get<engine::NavMeshAgent>("/Rig");
  ASSERT_TRUE(rigAgent->hasDestination()) << "relay A sent it on at once";
  EXPECT_EQ(rigAgent->destination(), (engine::Vec3{20, 1, -30}));
  bool reachedR2 = false, cameBack = false;
  for (int i = 0; i < 60 * 10; ++i) {
    Frames(1);
    const float z = Obj("/Car")->transform.position().z;
    reachedR2 |= z < -37;
    cameBack |= reachedR2 && z > -15;
  }
  EXPECT_FALSE(Obj("/Rig")->activeSelf()) << "switched off at the last relay";
  EXPECT_GT(Obj("/Rig")->transform.position().x, 17);
  EXPECT_TRUE(reachedR2);
  EXPECT_TRUE(cameBack) << "R2 sent it back towards R1";
}

}  // namespace
}  // namespace game
