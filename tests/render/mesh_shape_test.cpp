// Named meshes: generated shapes face outwards with a winding that back-face culling keeps, parts
// land where their placement says, and bad descriptions are refused with the mesh named.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/assets.h"
#include "engine/render/shape_gen.h"
#include "engine/render_data/mesh_shape.h"

namespace {

using engine::MeshShape;
using engine::Vec2;
using engine::Vec3;
using engine::render::MeshData;

Vec3 P(const MeshData& m, uint32_t i) {
  const auto& v = m.vertices[i];
  return {v.px, v.py, v.pz};
}
Vec3 N(const MeshData& m, uint32_t i) {
  const auto& v = m.vertices[i];
  return {v.nx, v.ny, v.nz};
}

// Triangles whose winding disagrees with their normals, and (for solids round the origin)
// triangles that face inwards.
struct Faults {
  int wound = 0, inward = 0, triangles = 0;
  double area = 0;
};
Faults Check(const MeshData& m, bool starShaped) {
  Faults f;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    Vec3 g = engine::Cross(P(m, b) - P(m, a), P(m, c) - P(m, a));
    double len = engine::Length(g);
    ++f.triangles;
    f.area += 0.5 * len;
    if (len < 1e-7) continue;  // a sliver at a pole carries no light
    Vec3 n = N(m, a) + N(m, b) + N(m, c);
    if (engine::Dot(g, n) <= 0) ++f.wound;
    Vec3 centre = (P(m, a) + P(m, b) + P(m, c)) * (1.0f / 3);
    if (starShaped && engine::Dot(g, centre) < -1e-6) ++f.inward;
  }
  return f;
}

TEST(MeshShapes, GeneratedSolidsFaceOutwards) {
  struct Case {
    const char* name;
    MeshData mesh;
    bool starShaped;
  };
  std::vector<Vec2> tyre = {{0.3f, -0.5f}, {0.45f, -0.5f}, {0.5f, -0.3f},
                            {0.5f, 0.3f},  {0.45f, 0.5f},  {0.3f, 0.5f}};
  std::vector<Vec2> cone = {{0, -0.5f}, {0.5f, -0.5f}, {0.3f, 0.1f}, {0, 0.5f}};
  // A pine's tiers overhang: their undersides face down and in, not away from the middle.
  std::vector<Vec2> tiers = {{0, -0.5f}, {0.5f, -0.5f}, {0.2f, 0.1f}, {0.35f, 0.05f}, {0, 0.5f}};
  // An L-shaped outline given clockwise: concave, and the wrong way round.
  std::vector<Vec2> ell = {{0, 0}, {0, 1}, {0.4f, 1}, {0.4f, 0.4f}, {1, 0.4f}, {1, 0}};
  Case cases[] = {
      {"tyre tube with tread", engine::render::MakeLathe(tyre, true, 24, 8, 0.03f), false},
      {"cone", engine::render::MakeLathe(cone, false, 12, 0, 0), true},
      {"tiers", engine::render::MakeLathe(tiers, false, 12, 6, 0.05f), false},
      {"rock", engine::render::MakeRock(12, 7, 0.4f), true},
      {"smooth rock", engine::render::MakeRock(12, 7, 0.4f, true), true},
      {"L outline", engine::render::MakeExtrude(ell), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Faults f = Check(c.mesh, c.starShaped);
    EXPECT_GT(f.triangles, 8);
    EXPECT_EQ(f.wound, 0);
    EXPECT_EQ(f.inward, 0);
  }
  // The L's caps cover exactly its area (0.64 each), sides 4.0 x depth 1.
  Faults l = Check(cases[5].mesh, false);
  EXPECT_NEAR(l.area, 2 * 0.64 + 4.0, 1e-4);
}

TEST(MeshShapes, PartsRepeatTurnAndMirror) {
  MeshShape post;
  post.shape = "box";
  post.position = {2, 0, 0};
  post.size = {0.2f, 1, 0.2f};
  post.repeat[1] = 3;
  post.step = {0, 1, 0};
  post.around = 4;
  MeshShape mirrored;
  mirrored.shape = "box";
  mirrored.size = {-1, 1, 1};  // a negative size must not turn the faces inside out
  MeshShape group;
  group.parts = {post, mirrored};
  group.position = {0, 1, 0};
  MeshData m = engine::render::BuildShape(group, true);
  MeshData box = engine::render::MakeBox();
  EXPECT_EQ(m.vertices.size(), box.vertices.size() * (3 * 4 + 1));
  EXPECT_EQ(Check(m, false).wound, 0);
  // Four posts round y at radius 2, three high from y 1 (the group's lift) to y 3.
  float maxX = -1e9f, minZ = 1e9f, maxY = -1e9f;
  for (const auto& v : m.vertices) {
    maxX = std::max(maxX, v.px);
    minZ = std::min(minZ, v.pz);
    maxY = std::max(maxY, v.py);
  }
  EXPECT_NEAR(maxX, 2.1f, 1e-4);
  EXPECT_NEAR(minZ, -2.1f, 1e-4);
  EXPECT_NEAR(maxY, 3.5f, 1e-4);
  EXPECT_NEAR(engine::render::BoundingRadius(m), std::sqrt(2.1f * 2.1f + 3.5f * 3.5f + 0.01f),
              1e-3);
}

TEST(MeshShapes, NamedMeshesNestAndCyclesEndEmpty) {
  engine::ClearMeshShapes();
  MeshShape wheel;
  wheel.shape = "cylinder";
  engine::AddMeshShape("Wheel", wheel);
  MeshShape axle;
  MeshShape w1;
  w1.shape = "Wheel";
  w1.position = {-1, 0, 0};
  MeshShape w2 = w1;
  w2.position = {1, 0, 0};
  axle.parts = {w1, w2};
  engine::AddMeshShape("Axle", axle);
  MeshShape loopA, loopB;
  loopA.shape = "LoopB";
  loopB.shape = "LoopA";
  engine::AddMeshShape("LoopA", loopA);
  engine::AddMeshShape("LoopB", loopB);

  MeshData one = engine::render::BuildShape(wheel, false);
  MeshData two = engine::render::BuildShape(*engine::FindMeshShape("Axle"), false);
  EXPECT_EQ(two.vertices.size(), 2 * one.vertices.size());
  EXPECT_TRUE(engine::render::BuildShape(*engine::FindMeshShape("LoopA"), false).indices.empty());
  MeshShape missing;
  missing.shape = "NoSuchMesh";
  EXPECT_TRUE(engine::render::BuildShape(missing, true).indices.empty());
  // The cheap path tessellates round shapes more coarsely.
  MeshShape rock;
  rock.shape = "rock";
  rock.segments = 16;
  EXPECT_LT(engine::render::BuildShape(rock, false).vertices.size(),
            engine::render::BuildShape(rock, true).vertices.size());
  engine::ClearMeshShapes();
}

TEST(MeshShapes, BadDescriptionsAreRefusedNamingTheMesh) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"meshes": {"Bad": {"shape": "lathe", "spokes": 3}}})", "unknown property \"spokes\""},
      {R"({"meshes": {"Bad": {"shape": "rock", "segments": 1000}}})", "segments"},
      {R"({"meshes": {"Bad": {"repeat": [64, 64, 64]}}})", "copies"},
      {R"({"meshes": {"Bad": {"repeat": [2, 2]}}})", "repeat"},
      {R"({"meshes": {"Bad": {"parts": [{"parts": [{"size": [1, "x", 1]}]}]}}})", "Bad"},
      {R"({"meshes": {"Bad": {"points": [[0, 1e999]]}}})", "Bad"},
      {R"({"meshes": []})", "meshes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    nlohmann::json j = nlohmann::json::parse(c.json, nullptr, false);
    if (j.is_discarded()) continue;  // the overflowing number is refused by the JSON reader
    try {
      engine::Assets::Get().LoadJson(j, "models.json");
      ADD_FAILURE() << "accepted";
    } catch (const engine::FieldError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("models.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  EXPECT_FALSE(engine::FindMeshShape("Bad") && engine::FindMeshShape("Bad")->repeat[0] == 64);
  engine::ClearMeshShapes();
}

}  // namespace
