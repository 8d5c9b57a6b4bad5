// Level 3 (its intro shot over the roadside lay-by) in the three environments under Xvfb: the
// ground itself differs (grass, snow, sand), not only the sky. Screenshots of the real hauler
// binary; the lower half of the view is mostly ground, so its mean colour tells them apart.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/render/player.h"
#include "tests/render/game/gameplay_shot.h"

namespace {

struct Mean {
  double r = 0, g = 0, b = 0;
  double luma() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};

int Run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Mean GroundOf(int environment, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "data");
  shots::StoreValues store = {
      {"Mode", std::string("challange")}, {"LEVEL", 3}, {"selectMode", environment}};
  std::ofstream(dir / "setup.script") << shots::ScriptLines(store);
  const std::string data = "'" + (dir / "data").string() + "'";
  EXPECT_EQ(Run(std::string(HAULER_BIN) + " --headless --script '" +
                (dir / "setup.script").string() + "' --data-dir " + data + " > /dev/null 2>&1"),
            0);
  const auto png = dir / ("level3-" + std::to_string(environment) + ".png");
  EXPECT_EQ(Run(std::string(HAULER_BIN) + " --scene 2 --data-dir " + data + " --screenshot '" +
                png.string() + "' --at 4 > '" + (dir / "player.log").string() + "' 2>&1"),
            0);
  shots::Image8 img = shots::LoadPng(png.string());
  Mean m;
  if (img.w != shots::kW || img.h != shots::kH) return m;
  // Rows 0 .. h/2 of the image are its lower half (row 0 is the bottom).
  int n = 0;
  for (int y = 0; y < img.h / 2; y += 2)
    for (int x = 0; x < img.w; x += 2) {
      const uint8_t* p = img.at(x, y);
      m.r += p[0], m.g += p[1], m.b += p[2];
      ++n;
    }
  m.r /= n, m.g /= n, m.b /= n;
  return m;
}

TEST(EnvironmentGround, LevelThreeLooksLikeGrassSnowAndSand) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  const auto dir =
      std::filesystem::temp_directory_path() / ("hauler-ground-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const Mean normal = GroundOf(0, dir), snow = GroundOf(1, dir), desert = GroundOf(2, dir);
  auto show = [](const Mean& m) {
    return std::to_string(int(m.r)) + "," + std::to_string(int(m.g)) + "," +
           std::to_string(int(m.b));
  };
  SCOPED_TRACE("normal " + show(normal) + ", snow " + show(snow) + ", desert " + show(desert));
  EXPECT_GT(normal.g, normal.r + 5) << "grass is green";
  EXPECT_GT(snow.luma(), normal.luma() + 40) << "snow is bright";
  EXPECT_GT(snow.b - snow.r, desert.b - desert.r + 40) << "snow is white, sand is warm";
  EXPECT_GT(desert.r, desert.b + 30) << "sand is warm";
  EXPECT_GT(desert.r, normal.r + 30);
  if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir);
}

}  // namespace
