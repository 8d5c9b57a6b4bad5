/*
 * Turns a list of points into a road of boxes when the component awakes. Awake checks the input,
 * then for each pair of neighbouring points works out direction, roll and extra length at the
 * bends, and creates a child object with a slab, an optional collider and optional kerbs. The
 * children sit in this object's local space, with local z along the road.
 */
#include "engine/world/road_path.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/box_collider.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"

namespace engine {
namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

Vec3 FlatDir(Vec3 a, Vec3 b) {
  return Normalized(Vec3{b.x - a.x, 0, b.z - a.z});
}

// How far a stretch of half width `half` must reach past a bend of `turn` (flat directions of the
// two stretches) so that the outer edges meet.
float Reach(Vec3 in, Vec3 out, float half) {
  // Rounding can push the dot product of two unit vectors just past 1, where acos would give NaN.
  float c = std::clamp(Dot(in, out), -1.0f, 1.0f);
  float angle = std::acos(c);
  // For half width 4, a 60 degree bend gives 4 * tan(30) + 0.05, about 2.36. The 80 degree cap
  // limits the reach to about 3.41, since the tangent grows without bound towards a U-turn.
  return half * std::tan(std::min(angle, 80 * kDeg) / 2) + 0.05f;
}

MeshRenderer* AddBox(GameObject* g, Vec3 size, Vec3 offset, const std::shared_ptr<Material>& m,
                     bool shadows) {
  auto* r = g->AddComponent<MeshRenderer>();
  r->mesh = "box";
  r->material = m;
  r->size = size;
  r->offset = offset;
  r->castShadows = shadows;
  return r;
}

}  // namespace

void RoadPath::Awake() {
  // Keeps a second call from laying the road twice.
  if (built_ > 0) return;
  for (Vec3 p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      LogError("RoadPath on '" + name() + "': a point is not a finite number; no road laid");
      return;
    }
  if (points.size() < 2 || width <= 0 || thickness <= 0) {
    LogWarning("RoadPath on '" + name() + "': needs two points and a positive width and thickness");
    return;
  }
  const float half = width / 2;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec3 a = points[i], b = points[i + 1];
    Vec3 d = b - a;
    float len = Length(d);
    // Coinciding points would divide by zero below. The index still advances, so the names of the
    // children can have gaps.
    if (len < 1e-3f) continue;
    Vec3 f = d / len;
    Vec3 flat = FlatDir(a, b);
    float back = i > 0 ? Reach(FlatDir(points[i - 1], a), flat, half) : 0;
    float ahead = i + 2 < points.size() ? Reach(flat, FlatDir(b, points[i + 2]), half) : 0;
    float roll = 0;
    // A stretch is flat across its width, so it takes the mean of its ends: 0 and 10 give 5
    // degrees. Stretches beyond the end of `bank` get no roll.
    if (i + 1 < bank.size()) roll = (bank[i] + bank[i + 1]) / 2;
    Quat q = LookRotation(f, Vec3::up()) * AngleAxis(roll, {0, 0, 1});
    // Every other stretch sits a hair lower so the overlaps at the bends do not flicker.
    float sink = (i % 2) * 0.004f;
    Vec3 up = q * Vec3::up();
    GameObject* s = Engine::Get().CreateObject("Stretch" + std::to_string(i), gameObject());
    s->layer = gameObject()->layer;
    // Unequal reaches shift the centre: back 0 and ahead 2 move it 1 forward. Going down half the
    // thickness puts the top face on the points.
    s->transform.SetLocalPosition((a + b) / 2 + f * ((ahead - back) / 2) -
                                  up * (thickness / 2 + sink));
    s->transform.SetLocalRotation(q);
    Vec3 size{width, thickness, len + back + ahead};
    AddBox(s, size, {}, material, castShadows);
    if (solid) {
      auto* box = s->AddComponent<BoxCollider>();
      box->size = size;
      box->surface = surface;
    }
    if (kerbWidth > 0 && kerbMaterial) {
      // Kerbs share the slab's underside and rise kerbHeight above its top, hence the half-height
      // offset. Their outer faces line up with the road's edges: width 8 and kerbWidth 0.5 put the
      // centres at 3.75 either side.
      Vec3 ks{kerbWidth, thickness + kerbHeight, size.z};
      float kx = half - kerbWidth / 2;
      AddBox(s, ks, {-kx, kerbHeight / 2, 0}, kerbMaterial, false);
      AddBox(s, ks, {kx, kerbHeight / 2, 0}, kerbMaterial, false);
    }
    ++built_;
  }
}

HAULER_COMPONENT(RoadPath) {
  t.Field("points", &RoadPath::points)
      .Field("bank", &RoadPath::bank)
      .Field("width", &RoadPath::width)
      .Field("thickness", &RoadPath::thickness)
      .Field("material", &RoadPath::material)
      .Field("solid", &RoadPath::solid)
      .Field("surface", &RoadPath::surface)
      .Field("castShadows", &RoadPath::castShadows)
      .Field("kerbMaterial", &RoadPath::kerbMaterial)
      .Field("kerbWidth", &RoadPath::kerbWidth)
      .Field("kerbHeight", &RoadPath::kerbHeight);
}

}  // namespace engine
