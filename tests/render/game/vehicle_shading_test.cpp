// The truck on screen is modelled and lit, not a few flat-coloured boxes: in level 1 under Xvfb
// the part of the view that holds the truck shows many distinct shades.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "engine/render/player.h"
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

}  // namespace
