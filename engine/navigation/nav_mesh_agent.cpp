/*
 * Ties one agent component to a slot in the shared crowd. Joining claims a slot, leaving gives it
 * back, and crowdIndex_ is -1 while none is held. Each update joins if needed, passes on changed
 * parameters, ticks the crowd, checks for arrival, then copies the crowd's position and velocity
 * back. The destination outlives the slot, so joining again resumes the walk.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include <cmath>

#include "engine/log.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace engine {
namespace {
NavAgentParams ParamsOf(const NavMeshAgent& a) {
  return {a.radius, a.height, a.speed, a.acceleration};
}
}  // namespace

// The mesh is baked at the first agent's first update, not as it wakes: whatever the same
// frame switches on (a map's walls beside its walkers) is in the scene by then.
void NavMeshAgent::Awake() {
  NavMesh::Get().Retain();
}

void NavMeshAgent::OnDestroy() {
  Leave();
  NavMesh::Get().Release();
}

void NavMeshAgent::OnEnable() {
  Join();
}

void NavMeshAgent::OnDisable() {
  Leave();
  // Update stops refreshing this while the agent is disabled, so the last walking speed would
  // linger.
  velocity_ = {};
}

// Does nothing when a slot is held or no mesh is ready, so it can be called repeatedly; callers
// read crowdIndex_ afterwards to learn the outcome.
void NavMeshAgent::Join() {
  NavMesh& nav = NavMesh::Get();
  nav.Poll();
  if (crowdIndex_ >= 0 || !nav.ready()) return;
  sent_ = ParamsOf(*this);
  crowdIndex_ = nav.AddAgent(transform().position(), sent_);
  if (crowdIndex_ < 0) {
    // Update retries every frame while the agent is off the mesh, so the flag keeps this to one
    // log line per component.
    if (!warned_)
      LogWarning("NavMeshAgent on '" + name() + "': no navigation mesh under it; it stands still");
    warned_ = true;
    return;
  }
  if (hasDestination_) moving_ = nav.MoveAgent(crowdIndex_, destination_);
}

void NavMeshAgent::Leave() {
  if (crowdIndex_ >= 0) NavMesh::Get().RemoveAgent(crowdIndex_);
  crowdIndex_ = -1;
  moving_ = false;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
  destination_ = target;
  hasDestination_ = true;
  // The target is already stored, so a disabled agent still heads there once it is enabled and
  // joins.
  if (!isActiveAndEnabled()) return false;
  Join();
  if (crowdIndex_ < 0) return false;
  moving_ = NavMesh::Get().MoveAgent(crowdIndex_, target);
  if (!moving_)
    LogWarning("NavMeshAgent on '" + name() + "': the destination is off the navigation mesh");
  return moving_;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0;
  Vec3 d = destination_ - transform().position();
  // Height is ignored: a target 3 m away in x and 4 m in z is 5 m away, whatever its y.
  d.y = 0;
  return Length(d);
}

// Changes slots because the next update would otherwise copy the crowd's old position back over
// the new one.
void NavMeshAgent::Warp(Vec3 position) {
  Leave();
  transform().SetPosition(position);
  Join();
}

void NavMeshAgent::Update() {
  NavMesh& nav = NavMesh::Get();
  if (crowdIndex_ < 0) {
    nav.EnsureBaked();
    Join();  // the background bake may have finished
    if (crowdIndex_ < 0) return;
  }
  const NavAgentParams p = ParamsOf(*this);
  if (p.radius != sent_.radius || p.height != sent_.height || p.maxSpeed != sent_.maxSpeed ||
      p.maxAcceleration != sent_.maxAcceleration) {
    sent_ = p;
    nav.UpdateAgent(crowdIndex_, p);
  }
  nav.Tick(Time::deltaTime, Time::frameCount);
  // The floor of 0.05 lets an agent with a stoppingDistance of 0 arrive without hitting the point
  // exactly.
  if (moving_ && remainingDistance() <= std::max(stoppingDistance, 0.05f)) {
    nav.StopAgent(crowdIndex_);
    moving_ = false;
  }
  NavAgentState s = nav.AgentState(crowdIndex_);
  if (!s.valid) return;
  velocity_ = s.velocity;
  if (transform().position() != s.position) transform().SetPosition(s.position);
  Vec3 flat{velocity_.x, 0, velocity_.z};
  if (updateRotation && Length(flat) > 0.05f && Time::deltaTime > 0) {
    float want = std::atan2(flat.x, flat.z) * kRad2Deg;
    const Vec3 f = transform().forward();  // its heading, without a full Euler conversion
    float have = std::atan2(f.x, f.z) * kRad2Deg;
    // Takes the short way round: from 170 to -170 the raw difference is -340, which becomes 20. At
    // 120 degrees a second and a 1/60 s frame, the step allows 2 of those.
    float diff = std::remainder(want - have, 360.0f);
    float step = angularSpeed * Time::deltaTime;
    float turn = std::fabs(diff) <= step ? diff : (diff > 0 ? step : -step);
    if (std::fabs(turn) > 1e-3f) transform().SetEulerAngles({0, have + turn, 0});
  }
}

HAULER_COMPONENT(NavMeshAgent) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Probe("remainingDistance", [](const NavMeshAgent& a) { return a.remainingDistance(); })
      .Probe("onNavMesh", [](const NavMeshAgent& a) { return a.onNavMesh(); })
      .Probe("destination", [](const NavMeshAgent& a) { return a.destination(); });
}

}  // namespace engine
