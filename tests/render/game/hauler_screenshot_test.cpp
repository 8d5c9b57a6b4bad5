// The real hauler binary under Xvfb: set the store with a headless script, start the player on
// the gameplay scene, take a screenshot, and check that it shows the scene, the environment's
// sky and the HUD clock.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "engine/render/player.h"
#include "tests/render/game/gameplay_shot.h"

namespace {

using shots::GameplayInProcess;
using shots::Image8;
using shots::kH;
using shots::kW;

struct ShotCase {
  const char* name;
  shots::StoreValues store;
  float at;               // game seconds (real seconds once the game is paused)
  const char* sky;        // the sky material the chosen environment shows
  const char* args = "";  // more player options
};

std::string Quote(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HaulerScreenshot : public ::testing::TestWithParam<ShotCase> {
 protected:
  void SetUp() override {
    if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
    dir_ = std::filesystem::temp_directory_path() /
           ("hauler-shots-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir_, ec);
  }

  // Sets the store through a headless script, then plays the gameplay scene until the shot. A
  // fixed seed: some free starts put a building in the top rows where the sky is checked.
  std::string Shoot(const ShotCase& c) {
    std::ofstream(dir_ / "setup.script") << shots::ScriptLines(c.store);
    const std::string data = Quote(dir_ / "data");
    EXPECT_EQ(RunCommand(std::string(HAULER_BIN) + " --headless --script " +
                         Quote(dir_ / "setup.script") + " --data-dir " + data + " > " +
                         Quote(dir_ / "setup.log") + " 2>&1"),
              0)
        << "setup script failed";
    auto png = dir_ / "shot.png";
    char at[32];
    std::snprintf(at, sizeof at, "%g", c.at);
    EXPECT_EQ(RunCommand(std::string(HAULER_BIN) + " " + c.args +
                         " --seed 1 --scene 2 --data-dir " + data + " --screenshot " + Quote(png) +
                         " --at " + at + " > " + Quote(dir_ / "player.log") + " 2>&1"),
              0)
        << "player failed; see " << (dir_ / "player.log");
    return png.string();
  }

  std::filesystem::path dir_;
};

TEST_P(HaulerScreenshot, ShowsTheSceneTheEnvironmentSkyAndTheClock) {
  const ShotCase& c = GetParam();
  Image8 img = shots::LoadPng(Shoot(c));
  ASSERT_EQ(img.w, kW) << "no screenshot";
  ASSERT_EQ(img.h, kH);

  // Not blank, not one colour.
  EXPECT_GT(shots::LumaStddev(img), 15);
  std::set<int> colours;
  for (size_t i = 0; i < img.rgb.size(); i += 3)
    colours.insert((img.rgb[i] >> 3) << 10 | (img.rgb[i + 1] >> 3) << 5 | img.rgb[i + 2] >> 3);
  EXPECT_GT(colours.size(), 200u);

  // The same scene in this process at the same moment says where the HUD is and what covers
  // the top rows (panels hide them, the dialogs' full-window dimmers darken them).
  GameplayInProcess game(c.store);
  ASSERT_TRUE(game.loaded()) << engine::SceneManager::lastError();
  GameplayInProcess::Seconds(c.at);
  engine::UiLayout layout({float(kW), float(kH)});

  std::map<std::string, std::shared_ptr<engine::Material>> skies;
  for (const char* name : {"SkyNormal", "SkySnow", "SkyDesert"}) {
    skies[name] = engine::Assets::Get().material(name);
    ASSERT_TRUE(skies[name]) << name << " missing from content/assets";
  }
  const engine::Material& want = *skies.at(c.sky);

  int samples = 0, matching = 0, columns = 0;
  std::string firstMiss;
  for (int x = 2; x < kW; x += 8) {
    bool usable = false;
    for (int row = 0; row < 6; ++row) {
      shots::UiOver over = shots::UiOverPixel(layout, {x + 0.5f, kH - 1 - row + 0.5f});
      if (over.hidden) continue;
      usable = true;
      const uint8_t* p = img.at(x, row);
      ++samples;
      double d = shots::SkyDistance(p, want, over);
      bool nearest = true;
      for (const auto& [name, m] : skies)
        if (m.get() != &want && shots::SkyDistance(p, *m, over) < d) nearest = false;
      if (d <= 8 && nearest) {
        ++matching;
      } else if (firstMiss.empty()) {
        firstMiss = "(" + std::to_string(x) + "," + std::to_string(row) +
                    ") = " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                    std::to_string(p[2]) + ", " + std::to_string(d) + " from " + c.sky;
      }
    }
    columns += usable;
  }
  EXPECT_GT(columns, kW / 8 / 2) << "the HUD covers most of the top rows";
  EXPECT_GE(matching, samples * 95 / 100)
      << matching << " of " << samples << " top-row pixels show " << c.sky
      << "; first that does not: " << firstMiss;

  // The HUD clock shows its digits: glyph pixels stand out inside the clock's rectangle.
  engine::GameObject* clock = GameplayInProcess::Obj("/Canvas/HUD/ClockPanel/Clock");
  ASSERT_TRUE(clock);
  auto* text = clock->GetComponent<engine::Text>();
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->text.empty());
  auto rect = layout.RectOf(clock);
  ASSERT_TRUE(rect);
  EXPECT_GT(shots::BrightPixelsIn(img, *rect, 30), 300) << "clock region is empty";
}

// Free driving always uses the snow sky; level 1 of the normal environment the normal sky,
// seen from the drive camera once the level's intro shot is over (10.2 s).
INSTANTIATE_TEST_SUITE_P(
    Modes, HaulerScreenshot,
    ::testing::Values(
        ShotCase{"free", {{"Mode", std::string("free")}}, 2.0f, "SkySnow"},
        ShotCase{"level1",
                 {{"Mode", std::string("challange")}, {"LEVEL", 1}, {"selectMode", 0}},
                 11.0f,
                 "SkyNormal"},
        // The renderer a phone runs: an OpenGL ES 3.0 context.
        ShotCase{"desert_gles",
                 {{"Mode", std::string("challange")}, {"LEVEL", 1}, {"selectMode", 2}},
                 11.0f,
                 "SkyDesert",
                 "--gles"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
