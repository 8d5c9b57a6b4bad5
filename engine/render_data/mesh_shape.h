#pragma once
// Named meshes described as data (the "meshes" section of the asset files): one generated shape
// or a list of parts, each a shape moved, turned, sized and repeated. MeshRenderer::mesh names
// one; the renderer builds it once and shares it between every object that names it.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/field_codec.h"
#include "engine/math.h"

namespace engine {

struct MeshShape {
  // box, plane, cylinder, sphere, wedge, loft, lathe, extrude, rock, or another named mesh.
  std::string shape = "box";
  // loft: side-profile sections [z, yBottom, yTop] in the unit box, top narrowing, edge bevel.
  std::vector<Vec3> profile;
  float taper = 0, bevel = 0;
  // lathe: [radius, y] from the bottom outwards and up (the solid on the axis side), turned about
  // y; extrude: an outline [x, y] pushed along z from -0.5 to 0.5.
  std::vector<Vec2> points;
  bool closed = false;  // lathe: the last point joins the first (a tube, a tyre)
  int segments = 16;    // lathe and rock: steps around (halved at low detail)
  int ridges = 0;       // lathe: grooves across the widest band (tyre tread)
  float ridgeDepth = 0;
  int seed = 1;  // rock: its noise
  float roughness = 0.3f;
  bool smooth = false;  // rock: rounded instead of faceted (dunes, drifts)
  // Placement of this shape among its parent's parts.
  Vec3 position = {0, 0, 0};
  Vec3 rotation = {0, 0, 0};  // Euler degrees
  Vec3 size = {1, 1, 1};
  int repeat[3] = {1, 1, 1};  // copies along x, y, z, `step` apart
  Vec3 step = {0, 0, 0};
  int around = 1;  // copies turned evenly about y (spokes, branches, posts)
  std::vector<MeshShape> parts;
};

// Reads one description; throws FieldError naming `where` for a bad value.
void ReadMeshShape(const nlohmann::json& j, LoadContext& ctx, MeshShape& out,
                   const std::string& where);

// The named meshes, by name.
std::shared_ptr<const MeshShape> FindMeshShape(const std::string& name);
void AddMeshShape(const std::string& name, MeshShape shape);
void ClearMeshShapes();
// Bumped whenever a named mesh is added or cleared, so renderers rebuild what they cached.
int MeshShapesVersion();

}  // namespace engine
