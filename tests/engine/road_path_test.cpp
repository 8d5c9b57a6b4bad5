// Roads laid along a polyline: the surface passes through the points, bends have no gap at the
// outer edge, slopes and banking tilt it, and a bad line lays nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/render_data/render_data.h"
#include "engine/world/road_path.h"
#include "engine_fixture.h"

namespace {

using engine::Physics;
using engine::Vec3;

class RoadPathTest : public enginetest::EngineTest {
 protected:
  // Height of the first solid surface under (x, z), or NAN.
  static float SurfaceAt(float x, float z) {
    engine::RaycastHit hit;
    if (!Physics::Raycast({x, 50, z}, {0, -1, 0}, &hit)) return NAN;
    return hit.point.y;
  }
  static engine::RoadPath* Road(const char* name) {
    auto* g = Obj(std::string("/") + name);
    return g ? g->GetComponent<engine::RoadPath>() : nullptr;
  }
};

TEST_F(RoadPathTest, SurfaceFollowsTheLineThroughBendAndSlope) {
  // Straight on, a 45 degree bend to the right, then a climb of 3 m; placed by its object.
  Load(R"({ "objects": [ { "name": "Road", "layer": 9, "position": [100, 0, 0], "components": [
      { "type": "RoadPath", "width": 8, "thickness": 0.5,
        "points": [[0, 0, 0], [0, 0, 20], [10, 0, 30], [20, 3, 40]] } ] } ] })");
  ASSERT_NE(Road("Road"), nullptr);
  EXPECT_EQ(Road("Road")->stretches(), 3);
  EXPECT_EQ(Obj("/Road/Stretch2")->layer,
            9);  // a mission's ground layer, where cargo must not land
  Frames(1);
  struct Case {
    float x, z, y;
  } cases[] = {
      {100, 1, 0},
      {100, 19.5f, 0},
      {105, 25, 0},
      {115, 35, 1.5f},
      {119.5f, 39.5f, 2.85f},
      // Outer edge of the bend, 3.8 m out along its bisector: no gap between the stretches.
      {100 - 3.8f * std::cos(22.5f * 3.14159f / 180), 20 + 3.8f * std::sin(22.5f * 3.14159f / 180),
       0},
      // Inner edge of the bend and across the width of the first stretch.
      {103.5f, 19, 0},
      {96.2f, 10, 0},
      {103.8f, 10, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(SurfaceAt(c.x, c.z), c.y, 0.06f) << c.x << ", " << c.z;
  // Beside the road there is nothing.
  EXPECT_TRUE(std::isnan(SurfaceAt(95, 10)));
  EXPECT_TRUE(std::isnan(SurfaceAt(105, 10)));
}

TEST_F(RoadPathTest, BankingLiftsTheRightEdge) {
  Load(R"({ "objects": [ { "name": "Road", "components": [
      { "type": "RoadPath", "width": 10, "bank": [10, 10],
        "points": [[0, 0, 0], [0, 0, 30]] } ] } ] })");
  Frames(1);
  float left = SurfaceAt(-4, 15), mid = SurfaceAt(0, 15), right = SurfaceAt(4, 15);
  EXPECT_NEAR(mid, 0, 0.02f);
  EXPECT_NEAR(right - left, 8 * std::tan(10 * 3.14159f / 180), 0.05f);
}

TEST_F(RoadPathTest, DrawnOnlyRoadsAndKerbsHaveNoColliders) {
  Load(R"({ "objects": [ { "name": "Road", "components": [
      { "type": "RoadPath", "solid": false, "kerbWidth": 0.3,
        "points": [[0, 0, 0], [0, 0, 10], [5, 0, 20]] } ] } ] })");
  Frames(1);
  EXPECT_TRUE(std::isnan(SurfaceAt(0, 5)));
  engine::GameObject* s = Obj("/Road/Stretch0");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetComponents<engine::MeshRenderer>().size(), 1u);  // no kerb material: no kerbs
}

TEST_F(RoadPathTest, ALineItCannotLayLeavesNothing) {
  for (const char* points : {"[]", "[[0, 0, 0]]", "[[0, 0, 0], [0, 0, 0]]"}) {
    Load(std::string(R"({ "objects": [ { "name": "Road", "components": [
        { "type": "RoadPath", "points": )") +
         points + "} ] } ] }");
    ASSERT_NE(Road("Road"), nullptr) << points;
    EXPECT_EQ(Road("Road")->stretches(), 0) << points;
    EXPECT_EQ(Obj("/Road")->transform.childCount(), 0) << points;
  }
}

}  // namespace
