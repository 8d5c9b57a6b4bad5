#pragma once
// Primitive meshes as plain vertex data (no GL here). Every mesh fits a 1 x 1 x 1 box centred on
// the origin; MeshRenderer::size and offset scale and move it in object space.
//   box:      the unit cube
//   plane:    1 x 1 in x/z at y = 0, facing up (textures span it once per tiling unit)
//   cylinder: diameter 1, height 1, axis along y
//   sphere:   diameter 1
//   wedge:    a ramp: flat at z = -0.5, rising to full height at z = +0.5
//   loft:     a body swept along z through side-profile sections [z, yBottom, yTop] (unit box
//             units); `taper` narrows the top (0 = straight sides), `bevel` rounds the long edges
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine::render {

struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

MeshData MakeBox();
MeshData MakePlane();
MeshData MakeCylinder(int segments);
MeshData MakeSphere(int segments, int rings);
MeshData MakeWedge();
struct LoftShape {
  std::vector<Vec3> profile;  // [z, yBottom, yTop], z rising
  float taper = 0;            // top half width = (1 - taper) * 0.5
  float bevel = 0;            // corner cut as a share of the half width
};
MeshData MakeLoft(const LoftShape& shape);
// The cache name of one loft shape (equal shapes share one mesh).
std::string LoftKey(const LoftShape& shape);
// By MeshRenderer::mesh name; `detail` picks the finer tessellation of round meshes. Unknown
// names give an empty mesh (the renderer warns once per name).
MeshData MakeMesh(const std::string& name, bool detail);
bool IsKnownMesh(const std::string& name);

}  // namespace engine::render
