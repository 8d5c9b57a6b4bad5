// Environment dressing: the materials' textures and tiling by environment, the ground object a
// mission level switches on, the run-time terrain with its sky, and a prop's look by environment.
#include <gtest/gtest.h>

#include <set>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/render_data/render_data.h"
#include "engine/render_data/terrain.h"
#include "game/world/ChangeEnviroment.h"
#include "game/world/EnvironmentLook.h"
#include "game/world/TextureManger.h"
#include "tests/game/world_fixture.h"

namespace game {
namespace {

// Materials and textures of the test's own, so the shipped ones are left alone.
const char* kAssets = R"({
  "textures": {"r0": {}, "r1": {}, "r2": {}, "p0": {}, "p1": {}, "p2": {}, "t0": {}, "t1": {}, "t2": {}},
  "materials": {"TmRock": {}, "TmRock2": {}, "TmRock3": {}, "TmRock4": {}, "TmRock5": {},
                "TmPath": {}, "TmTree": {}, "TmPark": {}}
})";

// Scene JSON for one manager. `sets` is pasted in as it stands, so it must be a complete JSON
// array. The six ground children start inactive, so one found active after a load was switched on
// by the component.
std::string Manager(const std::string& sets) {
  return R"({"name": "Env", "components": [{"type": "TextureManger", "Allleveltexture": )" + sets +
         R"(, "rock": "TmRock", "rock2": "TmRock2", "ROCK3": "TmRock3", "rock4": "TmRock4",
    "rock5": "TmRock5", "path": "TmPath", "tree": "TmTree", "parkingPoint": "TmPark",
    "Terrian1": ["T0", "T1", "T2"], "WaterLevel": ["W0", "W1", "W2"]}],
    "children": [{"name": "T0", "active": false}, {"name": "T1", "active": false},
      {"name": "T2", "active": false}, {"name": "W0", "active": false},
      {"name": "W1", "active": false}, {"name": "W2", "active": false}]})";
}
// The position in the list is the environment mode and each name ends in that same digit, so mode
// 1 is expected to give r1, p1 and t1.
const std::string kThreeSets = R"([{"rock": "r0", "path": "p0", "Tree": "t0"},
  {"rock": "r1", "path": "p1", "Tree": "t1"}, {"rock": "r2", "path": "p2", "Tree": "t2"}])";

class Dressing : public WorldTest {
 protected:
  // This static hides the base fixture's, so the base has to be called by hand or its suite setup
  // would be skipped. The test materials are registered once here, not before each test, so a test
  // that needs a known tiling sets it first.
  static void SetUpTestSuite() {
    WorldTest::SetUpTestSuite();
    engine::Assets::Get().LoadJson(nlohmann::json::parse(kAssets), "test-assets");
  }
  static std::shared_ptr<engine::Material> M(const char* n) {
    return engine::Assets::Get().material(n);
  }
};

TEST_F(Dressing, TilingAndTexturesByEnvironment) {
  struct Case {
    int mode;
    float rock123, rock45, parking;
    const char* rockTexture;
  };
  // Snow doubles the main rocks' tiling; everything else is the same in every mode.
  const Case cases[] = {{0, 5, 5, 10, "r0"}, {1, 10, 5, 10, "r1"}, {2, 5, 5, 10, "r2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // The mode has to be stored before the load, because the manager dresses the materials as the
    // scene comes up.
    Mode("challange", c.mode, 1);
    Load(Manager(kThreeSets));
    for (const char* m : {"TmRock", "TmRock2", "TmRock3"}) {
      EXPECT_EQ(M(m)->mainTextureScale, (engine::Vec2{c.rock123, c.rock123})) << m;
      EXPECT_EQ(M(m)->mainTexture->name, c.rockTexture) << m;
    }
    for (const char* m : {"TmRock4", "TmRock5"})
      EXPECT_EQ(M(m)->mainTextureScale, (engine::Vec2{c.rock45, c.rock45})) << m;
    EXPECT_EQ(M("TmPark")->mainTextureScale, (engine::Vec2{c.parking, c.parking}));
    EXPECT_EQ(M("TmPath")->mainTexture->name, "p" + std::to_string(c.mode));
    EXPECT_EQ(M("TmTree")->mainTexture->name, "t" + std::to_string(c.mode));
  }
  // Another mode value changes no material.
  M("TmRock")->mainTextureScale = {3, 3};
  // {3, 3} is a tiling none of the modes above gives, so finding it again after the load shows
  // that nothing was written. Mode 5 lies beyond the three sets.
  Mode("challange", 5, 1);
  Load(Manager(kThreeSets));
  EXPECT_EQ(M("TmRock")->mainTextureScale, (engine::Vec2{3, 3}));
}

TEST_F(Dressing, GroundObjectByLevel) {
  struct Case {
    const char* gameMode;
    int mode, level;
    const char* on;  // nullptr: nothing switched on
  };
  // The digit of the expected object is the mode, while the letter follows the level: 7 and 11
  // give a W object, 4, 8 and 10 a T one. The free-mode row has level 4 as well, yet expects
  // nothing.
  const Case cases[] = {{"challange", 2, 7, "W2"},  {"challange", 2, 8, "T2"},
                        {"challange", 0, 4, "T0"},  {"challange", 1, 11, "W1"},
                        {"challange", 1, 10, "T1"}, {"free", 1, 4, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gameMode) + " mode " + std::to_string(c.mode) + " level " +
                 std::to_string(c.level));
    Mode(c.gameMode, c.mode, c.level);
    Load(Manager(kThreeSets));
    // Looks at the six objects rather than just the expected one, so an extra one switched on
    // fails too. `c.on` is tested first because a std::string must not be built from a null
    // pointer.
    for (const char* g : {"T0", "T1", "T2", "W0", "W1", "W2"})
      EXPECT_EQ(Obj(std::string("/Env/") + g)->activeSelf(), c.on && std::string(c.on) == g) << g;
  }
  // Activating the manager again repeats it and switches nothing off.
  Mode("challange", 2, 8);
  Load(Manager(kThreeSets));
  // W0 is not what mode 2, level 8 picks, so it stays on only if the second activation leaves the
  // other objects alone.
  Obj("/Env/W0")->SetActive(true);
  Obj("/Env")->SetActive(false);
  Obj("/Env")->SetActive(true);
  EXPECT_TRUE(Obj("/Env/T2")->activeSelf());
  EXPECT_TRUE(Obj("/Env/W0")->activeSelf());
}

TEST_F(Dressing, FewerSetsThanModesWarnsAndChangesNothing) {
  engine::LogCapture log;
  M("TmRock")->mainTextureScale = {3, 3};
  Mode("challange", 2, 1);
  // One set holds index 0 only, so mode 2 finds none. The ground object is picked apart from the
  // sets: level 1 still gives W2.
  Load(Manager(R"([{"rock": "r0"}])"));
  EXPECT_EQ(M("TmRock")->mainTextureScale, (engine::Vec2{3, 3}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no texture set for environment 2"));
  EXPECT_TRUE(Obj("/Env/W2")->activeSelf()) << "the ground rule still holds";
}

TEST_F(Dressing, TerrainIsBuiltOnceFromTheOnlyLookWithItsSky) {
  Load(R"({"name": "Cam", "components": [{"type": "Skybox", "material": "SkyNormal"}]},
    {"name": "Place", "position": [-50, -1, 20]},
    {"name": "Env", "components": [{"type": "ChangeEnviroment",
      "TerrainTextures": [{"Textures": ["snowField", "snowPacked", "rockSnow"]}],
      "terraindata": "LandSnow", "terrainTransform": "/Place", "skyboxes": ["SkySnow"],
      "camera": "/Cam"}]})");
  Frames(2);
  auto* env = Get<ChangeEnviroment>("/Env");
  ASSERT_TRUE(env->terrain);
  // With a single look in the list the draw can only give 0.
  EXPECT_EQ(env->selectedtexture, 0);
  EXPECT_EQ(ChangeEnviroment::Instance.get(), env);
  const engine::TerrainData& d = *env->terrain->terrainData;
  // Three texture names make three layers in the same order, which is why layer 1 is snowPacked.
  ASSERT_EQ(d.terrainLayers.size(), 3u);
  EXPECT_EQ(d.terrainLayers[1].diffuseTexture->name, "snowPacked");
  EXPECT_EQ(d.terrainLayers[2].tileSize, (engine::Vec2{700, 700}));
  EXPECT_EQ(env->terrain->transform().position(), (engine::Vec3{-50, -1, 20}));
  EXPECT_EQ(Get<engine::Skybox>("/Cam")->material->name, "SkySnow");
  // Weights are a blend: they sum to 1 at every point.
  for (int j = 0; j < d.resolution(); j += 16)
    for (int i = 0; i < d.resolution(); i += 16) {
      // Four weights are summed although this terrain has three layers. Every 16th point in each
      // direction is sampled to keep the loop short.
      auto w = d.WeightsAt(i, j);
      EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1, 1e-4);
    }
  // Switching the object off and on runs its activation again; a second build would leave two
  // terrains for the count below.
  Obj("/Env")->SetActive(false);
  Obj("/Env")->SetActive(true);
  Frames(1);
  EXPECT_EQ(engine::Engine::Get().FindObjectsOfType<engine::Terrain>().size(), 1u) << "built once";
}

TEST_F(Dressing, TheLookIsDrawnFromTheRunsSeedWithItsSkyAndDressing) {
  // Grass and Sand both start active and Snow inactive, so whichever look is drawn, the component
  // must switch something off, and for Snow also switch something on.
  const std::string scene =
      R"({"name": "Cam", "components": [{"type": "Skybox", "material": "SkyNormal"}]},
    {"name": "Env", "components": [{"type": "ChangeEnviroment", "terraindata": "LandNormal",
      "TerrainTextures": [{"Textures": ["grassLawn"]}, {"Textures": ["snowField"]},
        {"Textures": ["sandDune"]}],
      "skyboxes": ["SkyNormal", "SkySnow", "SkyDesert"], "camera": "/Cam",
      "dressings": ["Grass", "Snow", "Sand"]}],
      "children": [{"name": "Grass"}, {"name": "Snow", "active": false}, {"name": "Sand"}]})";
  // Both arrays run parallel to the component's look list, so the drawn index picks the expected
  // sky and dressing.
  const char* skies[] = {"SkyNormal", "SkySnow", "SkyDesert"};
  const char* dressings[] = {"/Env/Grass", "/Env/Snow", "/Env/Sand"};
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    int drawn = -1;
    for (int run = 0; run < 2; ++run) {
      // Seeding comes before the load and again for the second run, since the first run has
      // already moved the generator on.
      engine::Random::Seed(seed);
      Load(scene);
      Frames(1);
      auto* env = Get<ChangeEnviroment>("/Env");
      // The first run records the draw and the second must match it.
      if (run == 0) drawn = env->selectedtexture;
      EXPECT_EQ(env->selectedtexture, drawn) << "the same seed replays the look";
      // Fatal checks, because `drawn` indexes the arrays below.
      ASSERT_GE(drawn, 0);
      ASSERT_LT(drawn, 3);
      EXPECT_EQ(Get<engine::Skybox>("/Cam")->material->name, skies[drawn]);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(Obj(dressings[i])->activeSelf(), i == drawn);
    }
    seen.insert(drawn);
  }
  // The seeds are fixed at 1 to 12, so this result does not vary from one test run to the next.
  EXPECT_EQ(seen.size(), 3u) << "every look comes up";
}

TEST_F(Dressing, TerrainWithoutLooksOrSkiesWarnsAndStaysSafe) {
  engine::LogCapture log;
  // A has no looks at all. B has two looks but an empty sky list, so whichever is drawn has no sky
  // to go with it. Both point at the same camera, so the one sky check at the end covers them
  // both.
  Load(R"({"name": "Cam", "components": [{"type": "Skybox", "material": "SkyNormal"}]},
    {"name": "A", "components": [{"type": "ChangeEnviroment", "terraindata": "LandSnow",
      "camera": "/Cam"}]},
    {"name": "B", "components": [{"type": "ChangeEnviroment", "terraindata": "LandSnow",
      "TerrainTextures": [{"Textures": ["snowField"]}, {"Textures": ["sandDune"]}],
      "skyboxes": [], "camera": "/Cam"}]})");
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no terrain looks"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the sky is unchanged"));
  EXPECT_EQ(Get<engine::Skybox>("/Cam")->material->name, "SkyNormal");
}

TEST_F(Dressing, PropShowsTheLookOfItsEnvironmentOnly) {
  // A tree with a look per environment, and a rock pile with snow on it only in the snow.
  const std::string props = R"({"name": "Tree", "components": [{"type": "EnvironmentLook",
      "looks": ["Leafy", "Pine", "Dry"]}], "children": [{"name": "Leafy"},
      {"name": "Pine", "active": false}, {"name": "Dry", "active": false}]},
    {"name": "Rocks", "components": [{"type": "EnvironmentLook", "looks": [null, "Snow", null]}],
      "children": [{"name": "Snow"}]})";
  struct Case {
    int mode;
    const char* tree;  // the one look on
    bool snow;
    bool warns;
  };
  // Mode 7 is past the end of the three looks and is expected to show what mode 0 shows, plus a
  // warning. Snow starts active in the scene, so its being off in that row means it was switched
  // off, not merely left as loaded.
  const Case cases[] = {{0, "Leafy", false, false},
                        {1, "Pine", true, false},
                        {2, "Dry", false, false},
                        {7, "Leafy", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // A new capture for each row, so that a warning is judged against its own mode.
    engine::LogCapture log;
    Mode("challange", c.mode, 3);
    Load(props);
    for (const char* look : {"Leafy", "Pine", "Dry"})
      EXPECT_EQ(Obj(std::string("/Tree/") + look)->activeSelf(), std::string(c.tree) == look)
          << look;
    EXPECT_EQ(Obj("/Rocks/Snow")->activeSelf(), c.snow);
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "no look for environment"), c.warns);
  }
  // A level switched on again after the environment changed shows the new one.
  Mode("free", 1);
  Load(props);
  Obj("/Tree")->SetActive(false);
  // The environment changes while the tree is inactive, so the new look can only come from the
  // activation that follows. Pine was on from the load in mode 1 and has to go off as Dry comes
  // on.
  Mode("free", 2);
  Obj("/Tree")->SetActive(true);
  EXPECT_TRUE(Obj("/Tree/Dry")->activeSelf());
  EXPECT_FALSE(Obj("/Tree/Pine")->activeSelf());
}

}  // namespace
}  // namespace game
