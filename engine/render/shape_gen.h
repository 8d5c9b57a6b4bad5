#pragma once
// Generated meshes beyond the unit primitives, as plain vertex data (no GL here):
//   lathe:   a profile [radius, y] turned about y; smooth around, crisp along the profile
//            (tyres, rims, hubs, lamps, cones, trunks, pine crowns)
//   extrude: an outline [x, y] pushed along z from -0.5 to 0.5 (ramps, barriers, signs, forks)
//   rock:    a sphere of diameter 1 dented by seeded noise, flat-shaded facets or smooth (dunes)
// and BuildShape, which puts a named mesh's parts together into one mesh.
#include <string>

#include "engine/render/mesh_gen.h"
#include "engine/render_data/mesh_shape.h"

namespace engine::render {

MeshData MakeLathe(const std::vector<Vec2>& points, bool closed, int segments, int ridges,
                   float ridgeDepth);
MeshData MakeExtrude(const std::vector<Vec2>& outline);
MeshData MakeRock(int segments, int seed, float roughness, bool smooth = false);

// The whole mesh of one description; shapes that name other meshes look them up by name (a
// name that is missing or that names itself adds nothing). `detail` picks finer tessellation.
MeshData BuildShape(const MeshShape& shape, bool detail);
// The largest distance of a vertex from the mesh's origin.
float BoundingRadius(const MeshData& m);

}  // namespace engine::render
