/*
 * Builds vertex and index lists for the primitive meshes. The builders append corners through
 * Push, or four at a time through Quad, and pass index triples to Tri, which settles the winding
 * from an outward normal, so corners may be listed either way round. Faces that meet at a hard
 * edge get their own vertices, because a vertex carries a single normal. MakeMesh chooses a
 * builder by name, while a shaped loft goes through MakeLoft and is named by LoftKey.
 */
#include "engine/render/mesh_gen.h"

#include <algorithm>
#include <cstdio>

namespace engine::render {
namespace {

// The new vertex's index is the list size before the call, so builders read size() first and count
// on from there.
void Push(MeshData& m, Vec3 p, Vec3 n, float u, float v) {
  m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
}

// Adds a triangle so that its winding agrees with the outward normal `n`; the renderer relies on
// one consistent winding for back-face culling.
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 n) {
  // The three vertices must already be pushed; these references hold because only the index list
  // grows below.
  const Vertex& va = m.vertices[a];
  const Vertex& vb = m.vertices[b];
  const Vertex& vc = m.vertices[c];
  Vec3 e1{vb.px - va.px, vb.py - va.py, vb.pz - va.pz};
  Vec3 e2{vc.px - va.px, vc.py - va.py, vc.pz - va.pz};
  // For the box top, e1 = (1,0,0) and e2 = (1,0,-1) cross to (0,1,0), which agrees with n, so the
  // order stays. MakePlane's first triangle crosses to (0,-1,0) against an upward n, so b and c
  // swap.
  if (Dot(Cross(e1, e2), n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Corners must follow the outline, since the face is split along a-c; u grows from a to b and v
// from b to c.
void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, float uScale = 1, float vScale = 1) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  Push(m, a, n, 0, 0);
  Push(m, b, n, uScale, 0);
  Push(m, c, n, uScale, vScale);
  Push(m, d, n, 0, vScale);
  Tri(m, base, base + 1, base + 2, n);
  Tri(m, base, base + 2, base + 3, n);
}

}  // namespace

MeshData MakeBox() {
  MeshData m;
  const float h = 0.5f;
  Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});       // front (+z)
  Quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});  // back
  Quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});       // right
  Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});  // left
  Quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});       // top
  Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});  // bottom
  return m;
}

MeshData MakePlane() {
  MeshData m;
  Quad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
  return m;
}

// Needs at least one segment, as the angles divide by it. Twelve segments give 26 side vertices
// and 14 per cap, 54 in all.
MeshData MakeCylinder(int segments) {
  MeshData m;
  const float r = 0.5f, h = 0.5f;
  // The extra column repeats the first position with u = 1; without it the last segment would run
  // its texture backwards to u = 0.
  for (int i = 0; i <= segments; ++i) {
    float t = float(i) / float(segments);
    float a = t * 2 * kPi;
    Vec3 n{std::cos(a), 0, std::sin(a)};
    Push(m, {n.x * r, -h, n.z * r}, n, t, 0);
    Push(m, {n.x * r, h, n.z * r}, n, t, 1);
  }
  for (int i = 0; i < segments; ++i) {
    auto b = static_cast<uint32_t>(i * 2);
    // The mid-segment direction serves the winding test alone; the vertices keep their own radial
    // normals, which shade the side smoothly.
    float a = (float(i) + 0.5f) / float(segments) * 2 * kPi;
    Vec3 n{std::cos(a), 0, std::sin(a)};
    Tri(m, b, b + 2, b + 3, n);
    Tri(m, b, b + 3, b + 1, n);
  }
  for (float y : {-h, h}) {
    Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    auto centre = static_cast<uint32_t>(m.vertices.size());
    Push(m, {0, y, 0}, n, 0.5f, 0.5f);
    for (int i = 0; i <= segments; ++i) {
      float a = float(i) / float(segments) * 2 * kPi;
      float c = std::cos(a), s = std::sin(a);
      Push(m, {c * r, y, s * r}, n, 0.5f + c * 0.5f, 0.5f + s * 0.5f);
    }
    // Rim vertices follow the centre, so the last triangle ends on the repeated rim vertex, centre
    // + 1 + segments.
    for (int i = 0; i < segments; ++i)
      Tri(m, centre, centre + 1 + static_cast<uint32_t>(i), centre + 2 + static_cast<uint32_t>(i),
          n);
  }
  return m;
}

// A grid of (rings + 1) rows by (segments + 1) columns; 12 by 8 gives 117 vertices. Both counts
// must be at least 1.
MeshData MakeSphere(int segments, int rings) {
  MeshData m;
  const float r = 0.5f;
  for (int j = 0; j <= rings; ++j) {
    float v = float(j) / float(rings);
    float phi = v * kPi;  // 0 at the bottom pole
    for (int i = 0; i <= segments; ++i) {
      float u = float(i) / float(segments);
      float theta = u * 2 * kPi;
      Vec3 n{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
      Push(m, n * r, n, u, v);
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
      uint32_t b = a + row;
      const Vertex& va = m.vertices[a];
      const Vertex& vc = m.vertices[b + 1];
      Vec3 n = Normalized(Vec3{va.nx + vc.nx, va.ny + vc.ny, va.nz + vc.nz});
      // In the bottom ring a and a + 1 both lie on the pole, and in the top ring b and b + 1 do,
      // so those triangles would have no area.
      if (j > 0) Tri(m, a, a + 1, b + 1, n);
      if (j < rings - 1) Tri(m, a, b + 1, b, n);
    }
  return m;
}

MeshData MakeWedge() {
  MeshData m;
  const float h = 0.5f;
  // Bottom, back wall and the slope.
  Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  Vec3 slope = Normalized(Vec3{0, 1, -1});
  // The slope rises 1 over a run of 1, so its length is the square root of 2; scaling v by that
  // keeps textures unstretched.
  Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope, 1, 1.41421356f);
  // Triangular sides.
  for (float x : {-h, h}) {
    Vec3 n{x > 0 ? 1.0f : -1.0f, 0, 0};
    auto base = static_cast<uint32_t>(m.vertices.size());
    Push(m, {x, -h, -h}, n, 0, 0);
    Push(m, {x, -h, h}, n, 1, 0);
    Push(m, {x, h, h}, n, 1, 1);
    Tri(m, base, base + 1, base + 2, n);
  }
  return m;
}

MeshData MakeLoft(const LoftShape& shape) {
  std::vector<Vec3> prof;
  // A section whose z does not pass the last kept one is dropped, which skips duplicates and
  // backward steps.
  for (Vec3 p : shape.profile)
    if (prof.empty() || p.x > prof.back().x + 1e-5f)
      prof.push_back({std::clamp(p.x, -0.5f, 0.5f), std::clamp(p.y, -0.5f, 0.5f),
                      std::clamp(p.z, -0.5f, 0.5f)});
  // Too few sections to sweep fall back to a full-size body; MakeMesh relies on this for a bare
  // "loft".
  if (prof.size() < 2) prof = {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
  // A taper of 0.2 gives a top half width of 0.4; the 0.9 limit leaves 0.05 rather than a sharp
  // ridge.
  const float wb = 0.5f, wt = 0.5f * (1 - std::clamp(shape.taper, 0.0f, 0.9f));
  const float bev = std::clamp(shape.bevel, 0.0f, 0.45f);
  // Eight-point section, counter-clockwise seen from +z; corners cut by the bevel.
  auto ring = [&](Vec3 s, Vec3 out[8]) {
    float yb = s.y, yt = std::max(s.z, s.y + 1e-3f);
    // The cut stays under half the height so the lower and upper cuts cannot meet: bevel 0.2 on a
    // height of 0.1 gives 0.045, not 0.1.
    float b = std::min(bev * wb, 0.45f * (yt - yb));
    out[0] = {-wb + b, yb, s.x};
    out[1] = {wb - b, yb, s.x};
    out[2] = {wb, yb + b, s.x};
    out[3] = {wt, yt - b, s.x};
    out[4] = {wt - b, yt, s.x};
    out[5] = {-wt + b, yt, s.x};
    out[6] = {-wt, yt - b, s.x};
    out[7] = {-wb, yb + b, s.x};
  };
  MeshData m;
  Vec3 a[8], b[8];
  for (size_t i = 0; i + 1 < prof.size(); ++i) {
    ring(prof[i], a);
    ring(prof[i + 1], b);
    for (int k = 0; k < 8; ++k) {
      int k2 = (k + 1) % 8;
      // Outward: away from the section's centre line.
      Vec3 mid = (a[k] + a[k2] + b[k] + b[k2]) * 0.25f;
      Vec3 n = Cross(b[k] - a[k], a[k2] - a[k]);
      if (Length(n) < 1e-7f) n = Cross(b[k2] - a[k2], a[k2] - a[k]);
      // With no bevel the corner cuts have zero width and are skipped here, leaving the four main
      // sides.
      if (Length(n) < 1e-7f) continue;
      n = Normalized(n);
      Vec3 axis{0, (a[0].y + a[4].y) * 0.5f, mid.z};
      if (Dot(n, mid - axis) < 0) n = n * -1.0f;
      Quad(m, a[k], a[k2], b[k2], b[k], n);
    }
  }
  // End caps.
  for (int end = 0; end < 2; ++end) {
    ring(end == 0 ? prof.front() : prof.back(), a);
    Vec3 n{0, 0, end == 0 ? -1.0f : 1.0f};
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int k = 0; k < 8; ++k) Push(m, a[k], n, a[k].x + 0.5f, a[k].y + 0.5f);
    for (uint32_t k = 1; k + 1 < 8; ++k) Tri(m, base, base + k, base + k + 1, n);
  }
  return m;
}

// Three decimals decide equality: tapers 0.2 and 0.2004 both print as 0.200 and so share a key.
std::string LoftKey(const LoftShape& shape) {
  std::string key = "loft";
  char buf[48];
  std::snprintf(buf, sizeof buf, ":%.3f:%.3f", double(shape.taper), double(shape.bevel));
  key += buf;
  for (Vec3 p : shape.profile) {
    std::snprintf(buf, sizeof buf, ":%.3f,%.3f,%.3f", double(p.x), double(p.y), double(p.z));
    key += buf;
  }
  return key;
}

// Keep this list in step with the names MakeMesh handles.
bool IsKnownMesh(const std::string& name) {
  return name == "box" || name == "plane" || name == "cylinder" || name == "sphere" ||
         name == "wedge" || name == "loft";
}

MeshData MakeMesh(const std::string& name, bool detail) {
  if (name == "box") return MakeBox();
  if (name == "plane") return MakePlane();
  if (name == "cylinder") return MakeCylinder(detail ? 32 : 12);
  if (name == "sphere") return detail ? MakeSphere(32, 16) : MakeSphere(12, 8);
  if (name == "wedge") return MakeWedge();
  if (name == "loft") return MakeLoft({});
  return {};
}

}  // namespace engine::render
