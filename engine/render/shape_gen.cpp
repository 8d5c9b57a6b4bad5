/*
 * Generates triangle meshes from small descriptions: turned profiles, extruded outlines,
 * noise-dented spheres and groups of placed copies. BuildShape starts a recursion in which
 * AppendShape places a shape, OwnMesh gets its geometry from a generator or from another
 * description found by name, and AppendCopies writes it out once per turn and grid cell. The stack
 * of descriptions being expanded is shared along that recursion and stops names that lead back to
 * themselves. The generators here add triangles through Tri, which fixes the winding from a
 * normal, and AppendTransformed preserves that winding when a placement mirrors the mesh.
 */
#include "engine/render/shape_gen.h"

#include <algorithm>
#include <cmath>

#include "engine/render/value_noise.h"

namespace engine::render {
namespace {

void Push(MeshData& m, Vec3 p, Vec3 n, float u, float v) {
  m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
}

Vec3 PosOf(const Vertex& v) {
  return {v.px, v.py, v.pz};
}

// A triangle wound to agree with `n`, which back-face culling relies on.
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 n) {
  Vec3 e1 = PosOf(m.vertices[b]) - PosOf(m.vertices[a]);
  Vec3 e2 = PosOf(m.vertices[c]) - PosOf(m.vertices[a]);
  // The cross product is the normal the current winding implies; swapping two corners reverses it.
  if (Dot(Cross(e1, e2), n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat-shaded triangle with its own three vertices, facing away from `inside`.
void FacetTri(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
  Vec3 n = Cross(b - a, c - a);
  // A triangle without area has no direction to normalise, so it is dropped.
  if (Length(n) < 1e-9f) return;
  n = Normalized(n);
  // The direction from `inside` to the centroid tells which side is out.
  if (Dot(n, (a + b + c) * (1.0f / 3) - inside) < 0) n = n * -1.0f;
  auto base = static_cast<uint32_t>(m.vertices.size());
  Push(m, a, n, a.x + 0.5f, a.y + 0.5f);
  Push(m, b, n, b.x + 0.5f, b.y + 0.5f);
  Push(m, c, n, c.x + 0.5f, c.y + 0.5f);
  Tri(m, base, base + 1, base + 2, n);
}

// Positive when b lies counter-clockwise of a; the sign drives the corner, containment and area
// tests below.
float Cross2(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Ear clipping of a counter-clockwise simple polygon; returns index triples.
std::vector<uint32_t> Triangulate(const std::vector<Vec2>& p) {
  std::vector<uint32_t> out, left;
  for (uint32_t i = 0; i < p.size(); ++i) left.push_back(i);
  // Points on an edge count as inside, so a vertex that merely touches a candidate ear blocks it.
  auto inside = [&](Vec2 q, Vec2 a, Vec2 b, Vec2 c) {
    return Cross2(b - a, q - a) >= 0 && Cross2(c - b, q - b) >= 0 && Cross2(a - c, q - c) >= 0;
  };
  size_t guard = 0;
  // Each pass clips one corner or gives up. Five points take two clips and leave three, which
  // makes three triangles.
  while (left.size() > 3 && guard++ < p.size() * p.size()) {
    bool clipped = false;
    for (size_t i = 0; i < left.size(); ++i) {
      uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
               ic = left[(i + 1) % left.size()];
      Vec2 a = p[ia], b = p[ib], c = p[ic];
      // Straight corners are skipped as well, since their triangle would have no area.
      if (Cross2(b - a, c - b) <= 0) continue;  // reflex corner
      bool empty = true;
      for (uint32_t k : left)
        if (k != ia && k != ib && k != ic && inside(p[k], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      left.erase(left.begin() + long(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: leave the rest open rather than loop
  }
  if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

// A 3 x 3 linear map (columns) and a translation.
struct Affine {
  Vec3 c[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 t = {0, 0, 0};
  Vec3 Apply(Vec3 p) const { return c[0] * p.x + c[1] * p.y + c[2] * p.z + t; }
  Vec3 Linear(Vec3 p) const { return c[0] * p.x + c[1] * p.y + c[2] * p.z; }
  float Det() const { return Dot(c[0], Cross(c[1], c[2])); }
  // Normals go through the inverse transpose; its columns are the cofactors over det.
  Vec3 Normal(Vec3 n) const {
    // For a size of (2, 1, 1) these columns are (1, 0, 0), (0, 2, 0) and (0, 0, 2), so normals
    // lean away from the stretched axis. The result is normalised, so of the division by det only
    // the sign matters. If the map flattens the normal to nothing, the input is returned.
    Vec3 r0 = Cross(c[1], c[2]), r1 = Cross(c[2], c[0]), r2 = Cross(c[0], c[1]);
    Vec3 out = r0 * n.x + r1 * n.y + r2 * n.z;
    if (Det() < 0) out = out * -1.0f;
    float len = Length(out);
    return len > 1e-12f ? out / len : n;
  }
  // The product applies b first, then a.
  friend Affine operator*(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i) r.c[i] = a.Linear(b.c[i]);
    r.t = a.Apply(b.t);
    return r;
  }
};

// Scales, then rotates, then moves. An odd number of negative sizes makes the map a mirror.
Affine Place(Vec3 position, Quat q, Vec3 size) {
  Affine a;
  a.c[0] = q * Vec3{size.x, 0, 0};
  a.c[1] = q * Vec3{0, size.y, 0};
  a.c[2] = q * Vec3{0, 0, size.z};
  a.t = position;
  return a;
}

void AppendTransformed(MeshData& out, const MeshData& in, const Affine& a) {
  auto base = static_cast<uint32_t>(out.vertices.size());
  for (const Vertex& v : in.vertices) {
    Vec3 p = a.Apply({v.px, v.py, v.pz});
    Vec3 n = a.Normal({v.nx, v.ny, v.nz});
    out.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, v.u, v.v});
  }
  // Mirroring turns triangles inside out, so two corners are swapped to keep them facing along
  // their normals.
  bool mirrored = a.Det() < 0;
  for (size_t i = 0; i + 2 < in.indices.size(); i += 3) {
    uint32_t i0 = base + in.indices[i], i1 = base + in.indices[i + 1],
             i2 = base + in.indices[i + 2];
    if (mirrored) std::swap(i1, i2);
    out.indices.insert(out.indices.end(), {i0, i1, i2});
  }
}

// Without detail the count is halved but not below 6: 24 becomes 12, 8 becomes 6.
int Steps(int segments, bool detail) {
  return detail ? segments : std::max(6, segments / 2);
}

MeshData OwnMesh(const MeshShape& s, bool detail, std::vector<const MeshShape*>& stack);

// The shape's copies of `mesh`: `around` turns about the vertical, each a grid of `repeat` copies
// `step` apart.
void AppendCopies(MeshData& out, const MeshData& mesh, const MeshShape& s, const Affine& parent,
                  const Affine& local) {
  // An `around` of 4 turns by 0, 90, 180 and 270 degrees; with a repeat of 2 x 1 x 1 that makes 8
  // copies. A zero in either adds nothing.
  for (int k = 0; k < s.around; ++k) {
    Quat turn = FromEuler({0, 360.0f * float(k) / float(s.around), 0});
    for (int x = 0; x < s.repeat[0]; ++x)
      for (int y = 0; y < s.repeat[1]; ++y)
        for (int z = 0; z < s.repeat[2]; ++z) {
          Affine copy = Place({0, 0, 0}, turn, {1, 1, 1});
          Affine shift;
          shift.t = Scale(s.step, Vec3{float(x), float(y), float(z)});
          // Read from the right: the shape's own placement, the grid step, the turn, then the
          // parent. As the turn follows the offset, copies circle the vertical axis instead of
          // spinning in place.
          AppendTransformed(out, mesh, parent * copy * shift * local);
        }
  }
}

void AppendShape(MeshData& out, const MeshShape& s, const Affine& parent, bool detail,
                 std::vector<const MeshShape*>& stack) {
  // The stack grows only when a name is followed, so this limits chains of names, not the nesting
  // of parts.
  if (stack.size() > 16) return;
  Affine local = Place(s.position, FromEuler(s.rotation), s.size);
  if (!s.parts.empty()) {
    // A group: its parts in its own space, then the group's copies.
    MeshData group;
    // Parts get an identity parent because AppendCopies applies the group's placement and the
    // outer parent afterwards.
    for (const MeshShape& p : s.parts) AppendShape(group, p, Affine{}, detail, stack);
    AppendCopies(out, group, s, parent, local);
    return;
  }
  MeshData own = OwnMesh(s, detail, stack);
  if (own.indices.empty()) return;
  AppendCopies(out, own, s, parent, local);
}

MeshData OwnMesh(const MeshShape& s, bool detail, std::vector<const MeshShape*>& stack) {
  // Built-in names win over descriptions of the same name. A loft is held back because it needs
  // the shape's profile, taper and bevel.
  if (IsKnownMesh(s.shape) && s.shape != "loft") return MakeMesh(s.shape, detail);
  if (s.shape == "loft") return MakeLoft({s.profile, s.taper, s.bevel});
  if (s.shape == "lathe")
    return MakeLathe(s.points, s.closed, Steps(s.segments, detail), s.ridges, s.ridgeDepth);
  if (s.shape == "extrude") return MakeExtrude(s.points);
  if (s.shape == "rock") return MakeRock(Steps(s.segments, detail), s.seed, s.roughness, s.smooth);
  auto named = FindMeshShape(s.shape);
  // A name that is unknown, or whose description is still being expanded, gives an empty mesh,
  // which AppendShape skips.
  if (!named || std::find(stack.begin(), stack.end(), named.get()) != stack.end()) return {};
  stack.push_back(named.get());
  MeshData m;
  AppendShape(m, *named, Affine{}, detail, stack);
  // Popped so that a sibling part may use the same name again.
  stack.pop_back();
  return m;
}

}  // namespace

MeshData MakeLathe(const std::vector<Vec2>& points, bool closed, int segments, int ridges,
                   float ridgeDepth) {
  MeshData m;
  if (points.size() < 2) return m;
  int seg = std::clamp(segments, 3, 256);
  // Rounds up to a multiple of twice the ridge count, so each ridge and each groove spans whole
  // steps: 10 ridges and 32 segments give 40. This can exceed the limit of 256.
  if (ridges > 0) seg = 2 * ridges * std::max(1, (seg + 2 * ridges - 1) / (2 * ridges));
  float maxR = 0;
  for (Vec2 p : points) maxR = std::max(maxR, p.x);
  std::vector<float> along(points.size() + 1, 0);
  for (size_t i = 0; i < points.size(); ++i) {
    Vec2 d = points[(i + 1) % points.size()] - points[i];
    along[i + 1] = along[i] + std::sqrt(d.x * d.x + d.y * d.y);
  }
  // The table includes the closing edge, which an open profile leaves out of its total so that v
  // still ends at 1.
  float total = closed ? along.back() : along[points.size() - 1];
  if (total <= 0) return m;
  size_t edges = closed ? points.size() : points.size() - 1;
  auto radiusAt = [&](Vec2 p, int k) {
    float r = std::max(0.0f, p.x);
    // Only points at the largest radius are grooved, on every other step. With 40 segments and 10
    // ridges, k = 0 and 1 keep the radius, while k = 2 and 3 lose ridgeDepth.
    if (ridges > 0 && r >= maxR - 1e-4f && ((k * 2 * ridges / seg) % 2) == 1) r -= ridgeDepth;
    return std::max(0.0f, r);
  };
  // Each edge has its own two rings of vertices, which keeps the creases between edges sharp while
  // normals vary smoothly around the axis.
  for (size_t e = 0; e < edges; ++e) {
    Vec2 a = points[e], b = points[(e + 1) % points.size()];
    Vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 1e-6f) continue;
    // An edge going straight up, d = (0, 1), gives (1, 0), away from the axis; running the profile
    // the other way turns the surface inward.
    Vec2 n2{d.y / len, -d.x / len};  // outward for a profile that runs out and up
    auto base = static_cast<uint32_t>(m.vertices.size());
    // The extra column at k = seg repeats the first one's position with u = 1, so the texture does
    // not run backwards across the last step.
    for (int k = 0; k <= seg; ++k) {
      float ang = 2 * kPi * float(k) / float(seg);
      float c = std::cos(ang), s = std::sin(ang);
      Vec3 n{n2.x * c, n2.y, n2.x * s};
      float ra = radiusAt(a, k % seg), rb = radiusAt(b, k % seg);
      float u = float(k) / float(seg);
      Push(m, {ra * c, a.y, ra * s}, n, u, along[e] / total);
      Push(m, {rb * c, b.y, rb * s}, n, u, along[e + 1] / total);
    }
    for (int k = 0; k < seg; ++k) {
      uint32_t i = base + uint32_t(k) * 2;
      // The normal at the middle of the step decides the winding of both triangles.
      float ang = 2 * kPi * (float(k) + 0.5f) / float(seg);
      Vec3 n{n2.x * std::cos(ang), n2.y, n2.x * std::sin(ang)};
      Tri(m, i, i + 2, i + 3, n);
      Tri(m, i, i + 3, i + 1, n);
    }
  }
  return m;
}

MeshData MakeExtrude(const std::vector<Vec2>& outline) {
  MeshData m;
  std::vector<Vec2> p;
  // Repeated neighbours, and a last point equal to the first, are dropped; their zero-length edges
  // would divide by zero in the side normals.
  for (Vec2 q : outline)
    if (p.empty() || std::fabs(q.x - p.back().x) + std::fabs(q.y - p.back().y) > 1e-6f)
      p.push_back(q);
  if (p.size() > 1 &&
      std::fabs(p.front().x - p.back().x) + std::fabs(p.front().y - p.back().y) < 1e-6f)
    p.pop_back();
  if (p.size() < 3) return m;
  float area = 0;
  // The sum is twice the signed area. A negative one means a clockwise outline, which is reversed
  // because Triangulate and the side normals need counter-clockwise order.
  for (size_t i = 0; i < p.size(); ++i) area += Cross2(p[i], p[(i + 1) % p.size()]);
  if (std::fabs(area) < 1e-9f) return m;
  if (area < 0) std::reverse(p.begin(), p.end());
  std::vector<uint32_t> tris = Triangulate(p);
  // Both caps use the same triangle list; Tri flips the winding for the one at z = -0.5.
  for (float z : {-0.5f, 0.5f}) {
    Vec3 n{0, 0, z > 0 ? 1.0f : -1.0f};
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vec2 q : p) Push(m, {q.x, q.y, z}, n, q.x + 0.5f, q.y + 0.5f);
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
      Tri(m, base + tris[i], base + tris[i + 1], base + tris[i + 2], n);
  }
  // Distance along the outline serves as u, so a texture keeps its scale from side to side. Each
  // side has its own four vertices for hard edges.
  float run = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()];
    Vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    Vec3 n{d.y / len, -d.x / len, 0};  // outward for a counter-clockwise outline
    auto base = static_cast<uint32_t>(m.vertices.size());
    Push(m, {a.x, a.y, -0.5f}, n, run, 0);
    Push(m, {b.x, b.y, -0.5f}, n, run + len, 0);
    Push(m, {b.x, b.y, 0.5f}, n, run + len, 1);
    Push(m, {a.x, a.y, 0.5f}, n, run, 1);
    Tri(m, base, base + 1, base + 2, n);
    Tri(m, base, base + 2, base + 3, n);
    run += len;
  }
  return m;
}

MeshData MakeRock(int segments, int seed, float roughness, bool smooth) {
  MeshData m;
  const int around = std::clamp(segments, 4, 128), rings = std::max(3, around / 2);
  const float rough = std::clamp(roughness, 0.0f, 0.9f);
  const auto s = static_cast<uint32_t>(seed);
  std::vector<Vec3> grid(size_t((rings + 1) * (around + 1)));
  for (int j = 0; j <= rings; ++j) {
    float v = float(j) / float(rings), phi = v * kPi;
    for (int i = 0; i <= around; ++i) {
      // The poles take one noise value, or their points would not meet.
      float u = (j == 0 || j == rings) ? 0 : float(i) / float(around);
      float theta = float(i) / float(around) * 2 * kPi;
      float n = 0.65f * ValueNoise(u, v * 0.5f, 5, s) + 0.35f * ValueNoise(u, v * 0.5f, 11, s + 1);
      // Noise of 0.5 leaves the radius at 0.5; noise of 1 with a roughness of 0.4 gives 0.7.
      float r = 0.5f * (1 + rough * (2 * n - 1));
      grid[size_t(j * (around + 1) + i)] = {r * std::sin(phi) * std::cos(theta), -r * std::cos(phi),
                                            r * std::sin(phi) * std::sin(theta)};
    }
  }
  auto at = [&](int j, int i) { return grid[size_t(j * (around + 1) + i)]; };
  if (!smooth) {
    for (int j = 0; j < rings; ++j)
      for (int i = 0; i < around; ++i) {
        Vec3 a = at(j, i), b = at(j, i + 1), c = at(j + 1, i + 1), d = at(j + 1, i);
        // At a pole one side of the grid cell shrinks to a point, so only the triangle that still
        // has area is added: the second in the first ring, the first in the last ring.
        if (j > 0) FacetTri(m, a, b, c, {0, 0, 0});
        if (j < rings - 1) FacetTri(m, a, c, d, {0, 0, 0});
      }
    return m;
  }
  // Smooth: shared points whose normals sum the faces round them; the seam column and each pole
  // are one point, so their sums are pooled.
  std::vector<Vec3> normal(grid.size(), Vec3{0, 0, 0});
  auto slot = [&](int j, int i) {
    if (j == 0) return size_t(0);
    if (j == rings) return size_t(rings * (around + 1));
    return size_t(j * (around + 1) + (i == around ? 0 : i));
  };
  auto face = [&](int j0, int i0, int j1, int i1, int j2, int i2) {
    // Left unnormalised, so larger faces weigh more in the sum.
    Vec3 n = Cross(at(j1, i1) - at(j0, i0), at(j2, i2) - at(j0, i0));
    if (Dot(n, at(j0, i0) + at(j1, i1) + at(j2, i2)) < 0) n = n * -1.0f;
    for (auto [j, i] : {std::pair{j0, i0}, std::pair{j1, i1}, std::pair{j2, i2}})
      normal[slot(j, i)] = normal[slot(j, i)] + n;
  };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < around; ++i) {
      if (j > 0) face(j, i, j, i + 1, j + 1, i + 1);
      if (j < rings - 1) face(j, i, j + 1, i + 1, j + 1, i);
    }
  for (int j = 0; j <= rings; ++j)
    for (int i = 0; i <= around; ++i) {
      Vec3 p = at(j, i), n = normal[slot(j, i)];
      // If the faces cancel out, the direction from the centre stands in.
      n = Length(n) > 1e-12f ? Normalized(n) : Normalized(p);
      // Seam and pole points are still written once per column because their u differs; the pooled
      // normals hide the join.
      Push(m, p, n, float(i) / float(around), float(j) / float(rings));
    }
  auto idx = [&](int j, int i) { return static_cast<uint32_t>(j * (around + 1) + i); };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < around; ++i) {
      Vec3 out = Normalized(at(j, i) + at(j + 1, i + 1));
      if (j > 0) Tri(m, idx(j, i), idx(j, i + 1), idx(j + 1, i + 1), out);
      if (j < rings - 1) Tri(m, idx(j, i), idx(j + 1, i + 1), idx(j + 1, i), out);
    }
  return m;
}

MeshData BuildShape(const MeshShape& shape, bool detail) {
  MeshData m;
  // The shape starts on the stack, so a part that finds this same object by name adds nothing.
  std::vector<const MeshShape*> stack{&shape};
  AppendShape(m, shape, Affine{}, detail, stack);
  return m;
}

// Measured from the origin, not the mesh's middle, so an off-centre mesh gets a larger radius. An
// empty mesh gives 0.
float BoundingRadius(const MeshData& m) {
  float r2 = 0;
  for (const Vertex& v : m.vertices) r2 = std::max(r2, v.px * v.px + v.py * v.py + v.pz * v.pz);
  return std::sqrt(r2);
}

}  // namespace engine::render
