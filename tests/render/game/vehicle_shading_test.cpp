// The vehicles on screen are modelled and lit, not a few flat-coloured boxes: in level 1 under Xvfb
// the part of the view that holds the truck shows many distinct shades, and so do close-ups of the
// truck, a job car and the forklift, far more than a plain box of the same size and colour.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/render/player.h"
#include "engine/render_data/render_data.h"
#include "engine/scene_file.h"
#include "tests/render/game/gameplay_shot.h"

namespace {

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VehicleShading, TruckRegionShowsManyShades) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  const auto dir =
      std::filesystem::temp_directory_path() / ("hauler-shading-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "data");
  shots::StoreValues store = {{"Mode", std::string("challange")}, {"LEVEL", 1}, {"selectMode", 0}};
  std::ofstream(dir / "setup.script") << shots::ScriptLines(store);
  const std::string data = "'" + (dir / "data").string() + "'";
  ASSERT_EQ(Shell(std::string(HAULER_BIN) + " --headless --script '" +
                  (dir / "setup.script").string() + "' --data-dir " + data + " > /dev/null 2>&1"),
            0);
  const auto png = dir / "truck.png";
  ASSERT_EQ(Shell(std::string(HAULER_BIN) + " --scene 2 --data-dir " + data + " --screenshot '" +
                  png.string() + "' --at 4 > '" + (dir / "player.log").string() + "' 2>&1"),
            0);
  shots::Image8 img = shots::LoadPng(png.string());
  ASSERT_EQ(img.w, shots::kW);
  ASSERT_EQ(img.h, shots::kH);
  // The chase camera keeps the truck in the middle of the lower half of the view.
  std::set<int> shades;
  for (int y = 270; y < 450; ++y)
    for (int x = 560; x < 860; ++x) {
      const uint8_t* p = img.atUi(x, y);
      shades.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  EXPECT_GT(shades.size(), 150u) << "flat colours only: " << shades.size() << " shades";
  if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir);
}

// Distinct 5-bit shades in the middle of a screenshot, where a close-up puts its subject.
size_t MiddleShades(const shots::Image8& img) {
  std::set<int> shades;
  for (int y = img.h / 4; y < img.h * 3 / 4; ++y)
    for (int x = img.w / 4; x < img.w * 3 / 4; ++x) {
      const uint8_t* p = img.at(x, y);
      shades.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  return shades.size();
}

// One object in a small lit scene, seen from `eye` towards `target`; the shades of the middle.
size_t CloseUpShades(const std::string& subject, const char* eye, const char* target,
                     const std::filesystem::path& png) {
  engine::ResetAll();
  if (!engine::Assets::Get().material("TruckRed"))
    engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  std::string text = std::string(R"({"objects": [
    {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1}]},
    {"name": "Camera", "tag": "MainCamera", "position": )") +
                     eye + R"(,
     "components": [{"type": "Camera", "fieldOfView": 40}, {"type": "Skybox", "material": "SkyNormal"}]},
    {"name": "Ground", "components": [
      {"type": "MeshRenderer", "mesh": "plane", "material": "GroundNormal", "size": [200, 1, 200]},
      {"type": "BoxCollider", "size": [200, 1, 200], "center": [0, -0.5, 0]}]},
    )" + subject + "]}";
  auto build = engine::SceneBuilder::FromText(text, "closeup.json");
  EXPECT_TRUE(build.ok()) << build.error;
  if (!build.ok()) return 0;
  engine::Engine::Get().SwitchScene(std::move(build.roots));
  // Aim the camera at the target.
  auto* cam = engine::Engine::Get().Find("/Camera");
  engine::Vec3 from = cam->transform.position(), to{};
  std::sscanf(target, "[%f, %f, %f]", &to.x, &to.y, &to.z);
  engine::Vec3 d = to - from;
  float yaw = std::atan2(d.x, d.z) * 180 / engine::kPi;
  float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 180 / engine::kPi;
  cam->transform.SetLocalEulerAngles({pitch, yaw, 0});
  engine::render::PlayerOptions o;
  o.width = 640;
  o.height = 360;
  o.vsync = false;
  o.fixedStep = 1 / 60.0f;
  o.screenshotPath = png.string();
  o.screenshotAt = 0.3f;
  o.maxFrames = 600;
  EXPECT_EQ(engine::render::RunPlayer(o), 0);
  engine::ResetAll();
  shots::Image8 img = shots::LoadPng(png.string());
  EXPECT_EQ(img.w, 640);
  if (img.w != 640) return 0;
  EXPECT_GT(shots::LumaStddev(img), 10) << "blank: " << png;
  return MiddleShades(img);
}

TEST(VehicleShading, CloseUpsOfTruckCarAndForkliftShowManyShades) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  const auto dir =
      std::filesystem::temp_directory_path() / ("hauler-closeup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    std::string subject;  // the vehicle
    std::string plain;    // a box of its size and paint where it stands
    const char* eye;
    const char* target;
  };
  auto box = [](const char* pos, const char* size, const char* material) {
    return std::string(R"({"name": "Plain", "position": )") + pos +
           R"(, "components": [{"type": "MeshRenderer", "mesh": "box", "material": ")" + material +
           R"(", "size": )" + size + "}]}";
  };
  const Case cases[] = {
      {"truck", R"({"prefab": "vehicles/truck_model", "name": "Truck"})",
       box("[0, 2.0, 0]", "[2.6, 3.2, 10]", "TruckRed"), "[5.5, 3.2, 11.5]", "[0, 1.8, 3.5]"},
      {"car",
       R"({"prefab": "jobs/car", "name": "Car", "overrides": {"#TriggerParking": {"image": null}}})",
       box("[0, 0.75, 0]", "[1.8, 1.1, 4.0]", "JobCarRed"), "[3.2, 1.9, 5.6]", "[0, 0.6, 0]"},
      {"forklift",
       R"({"prefab": "jobs/forklift", "name": "Forklift", "overrides": {"LeverCanvas": {"active": false}}})",
       box("[0, 1.2, 0.2]", "[1.3, 2.4, 2.6]", "Forklift"), "[3.0, 2.4, 5.2]", "[0, 1.1, 0.3]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t modelled =
        CloseUpShades(c.subject, c.eye, c.target, dir / (std::string(c.name) + ".png"));
    size_t plain =
        CloseUpShades(c.plain, c.eye, c.target, dir / (std::string(c.name) + "-box.png"));
    EXPECT_GT(modelled, 200u) << "flat colours only";
    EXPECT_GT(modelled, 3 * plain) << "no better than a box: " << modelled << " against " << plain;
  }
  if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir);
}

}  // namespace
