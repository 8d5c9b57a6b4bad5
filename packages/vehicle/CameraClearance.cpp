#include "packages/vehicle/CameraClearance.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render_data/terrain.h"

namespace vehicle {

namespace {

constexpr float kTerrainStep = 1.0f;  // metres between height samples along the line
constexpr float kGroundReach = 200;   // how far down the ground is looked for

float Ease(float rate, float dt) {
  return rate <= 0 ? 1.0f : 1.0f - std::exp(-rate * dt);
}

bool Under(const engine::GameObject* g, const engine::GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}

// Walls, buildings and banks stand still; whatever physics moves (a loose crate, a rolling car)
// comes and goes and would make the camera pump.
bool Fixed(const engine::RaycastHit& h, const engine::GameObject* root) {
  return h.still() && !(root && Under(h.gameObject(), root));
}

float Above(const engine::Terrain& t, engine::Vec3 p) {
  return p.y - t.SampleHeight(p);
}

// Where the line first goes into the terrain's surface from above: sampled every metre, then
// narrowed down between the last sample above and the first below. A line that starts under
// the surface (a road cut through a hill) only counts once it has come out.
Obstacle TerrainCrossing(const engine::Terrain& t, engine::Vec3 from, engine::Vec3 dir, float len) {
  Obstacle o;
  const int steps = std::max(1, int(std::ceil(len / kTerrainStep)));
  float prevT = 0;
  bool prevAbove = t.Covers(from) ? Above(t, from) >= 0 : true;
  for (int i = 1; i <= steps; ++i) {
    const float s = len * float(i) / float(steps);
    const engine::Vec3 p = from + dir * s;
    const bool above = !t.Covers(p) || Above(t, p) >= 0;
    if (prevAbove && !above) {
      float a = prevT, b = s;
      for (int k = 0; k < 12; ++k) {
        const float m = 0.5f * (a + b);
        const engine::Vec3 q = from + dir * m;
        (Above(t, q) >= 0 ? a : b) = m;
      }
      const engine::Vec3 q = from + dir * a;
      const float dx = t.SampleHeight(q + engine::Vec3{0.5f, 0, 0}) -
                       t.SampleHeight(q - engine::Vec3{0.5f, 0, 0});
      const float dz = t.SampleHeight(q + engine::Vec3{0, 0, 0.5f}) -
                       t.SampleHeight(q - engine::Vec3{0, 0, 0.5f});
      o.hit = true;
      o.distance = a;
      o.normal = engine::Normalized(engine::Vec3{-dx, 1, -dz});
      return o;
    }
    prevAbove = above;
    prevT = s;
  }
  return o;
}

}  // namespace

Obstacle FindObstacle(engine::Vec3 from, engine::Vec3 to, const engine::GameObject* ignore,
                      engine::LayerMask layers) {
  Obstacle best;
  const engine::Vec3 d = to - from;
  const float len = engine::Length(d);
  if (len < 1e-4f) return best;
  const engine::Vec3 dir = d * (1 / len);
  const engine::GameObject* root = ignore ? ignore->root() : nullptr;
  for (const engine::RaycastHit& h : engine::Physics::RaycastAll(from, dir, len, layers, false))
    if (Fixed(h, root)) {
      best = {true, h.distance, h.normal};
      break;
    }
  for (const engine::Terrain* t : engine::Terrain::activeTerrains()) {
    Obstacle o = TerrainCrossing(*t, from, dir, best.hit ? best.distance : len);
    if (o.hit) best = o;
  }
  return best;
}

bool GroundHeight(engine::Vec3 p, const engine::GameObject* ignore, engine::LayerMask layers,
                  float* height) {
  bool found = false;
  float top = 0;
  const engine::GameObject* root = ignore ? ignore->root() : nullptr;
  const engine::Vec3 start = p + engine::Vec3::up();
  for (const engine::RaycastHit& h :
       engine::Physics::RaycastAll(start, -engine::Vec3::up(), kGroundReach, layers, false))
    if (Fixed(h, root)) {
      found = true;
      top = h.point.y;
      break;
    }
  for (const engine::Terrain* t : engine::Terrain::activeTerrains())
    if (t->Covers(p)) {
      const float h = t->SampleHeight(p);
      if (!found || h > top) top = h;
      found = true;
    }
  if (found && height) *height = top;
  return found;
}

engine::Vec3 CameraClearance::Resolve(engine::Vec3 look, engine::Vec3 wanted,
                                      const engine::GameObject* ignore, engine::LayerMask layers,
                                      const CameraClearanceRules& rules, float dt) {
  const engine::Vec3 ray = wanted - look;
  const float full = engine::Length(ray);
  engine::Vec3 pos = wanted;
  if (full > 1e-4f) {
    const engine::Vec3 dir = ray * (1 / full);
    const float closest = std::min(rules.minDistance, full);
    float allowed = full;
    float free = full;  // how far along the line it may stand, before the minimum distance
    Obstacle o = FindObstacle(look, wanted, ignore, layers);
    if (o.hit) {
      // The margin is kept off the surface, not along the line: a wall met at a glancing angle
      // needs the camera further back along the line to keep the near plane out of it.
      const float facing = std::max(std::fabs(engine::Dot(dir, o.normal)), 0.25f);
      free = std::clamp(o.distance - rules.margin / facing, 0.3f, full);
      allowed = std::clamp(free, closest, full);
    }
    const float want = full - allowed;
    if (fresh_ || want > shortfall_)
      shortfall_ = want;
    else
      shortfall_ += (want - shortfall_) * Ease(rules.outRate, dt);
    const float along = full - shortfall_;
    pos = look + dir * std::max(along, closest);
    // Pulled in, it rises over the vehicle it came in on, and may then come closer than the
    // minimum distance (it is above the load), unless a roof or a deck is in the way.
    if (shortfall_ > 0 && rules.risePerMetreIn > 0) {
      const float d = std::min(along, free);
      const engine::Vec3 risen =
          look + dir * d + engine::Vec3::up() * ((full - d) * rules.risePerMetreIn);
      if (!FindObstacle(look, risen, ignore, layers).hit) pos = risen;
    }
  }
  float ground = 0;
  float need = 0;
  if (GroundHeight(pos, ignore, layers, &ground))
    need = std::max(0.0f, ground + rules.groundClearance - pos.y);
  if (fresh_ || need > lift_)
    lift_ = need;
  else
    lift_ += (need - lift_) * Ease(rules.outRate, dt);
  pos.y += lift_;
  fresh_ = false;
  return pos;
}

}  // namespace vehicle
