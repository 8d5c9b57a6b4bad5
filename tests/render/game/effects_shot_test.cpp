// Effects on screen, from the real hauler binary playing a script in a window under Xvfb: the
// truck driving and then braking hard in the desert and in the snow. Each run is played twice,
// the second time with the truck's effects switched off; the runs are the same frame for frame,
// so what differs between them is the effects alone.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <future>

#include "engine/render/player.h"
#include "tests/render/game/gameplay_shot.h"

namespace {

int Run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Shots {
  shots::Image8 driving, braking;
};

// Level 2 of `environment`: 5 s at full throttle (a shot), then 0.5 s of full brakes (a shot).
Shots Play(const std::filesystem::path& dir, int environment, bool effects) {
  const std::string tag = std::to_string(environment) + (effects ? "-fx" : "-plain");
  std::filesystem::create_directories(dir / ("data" + tag));
  const auto driving = dir / ("driving" + tag + ".png"), braking = dir / ("braking" + tag + ".png");
  std::ofstream(dir / ("play" + tag + ".script"))
      << "store string Mode \"challange\"\nstore int LEVEL 2\nstore int SELECTEDPlayer 0\n"
      << "store int selectMode " << environment << "\nload gameplay\n"
      << "press /Canvas/ObjectivePanel/Window/OkButton\nseconds 1\n"
      << (effects ? "" : "set-active /Players/Truck0/Effects false\n")
      << "hold throttle 1 5\nscreenshot " << driving.string() << "\nseconds 0.1\n"
      << "input brake 1\nseconds 0.5\nscreenshot " << braking.string() << "\nseconds 0.1\n";
  EXPECT_EQ(
      Run(std::string(HAULER_BIN) + " --script '" + (dir / ("play" + tag + ".script")).string() +
          "' --seed 1 --data-dir '" + (dir / ("data" + tag)).string() + "' > '" +
          (dir / ("play" + tag + ".log")).string() + "' 2>&1"),
      0)
      << tag;
  return {shots::LoadPng(driving.string()), shots::LoadPng(braking.string())};
}

// Pixels of lit brake-lamp red around the truck's back end, where the chase camera keeps it
// (image rows from the top). The dim tail lamp colour stays below the bar.
int BrightRed(const shots::Image8& img) {
  int n = 0;
  for (int y = 440; y < 540; ++y)
    for (int x = 540; x < 740; ++x) {
      const uint8_t* p = img.at(x, y);
      n += p[0] > 215 && p[1] < 120 && p[2] < 110;
    }
  return n;
}

// Mean difference per pixel and channel over the ground behind and beside the truck (rows from
// the top, above the banner).
double DifferenceBehind(const shots::Image8& a, const shots::Image8& b) {
  double sum = 0;
  int n = 0;
  for (int y = 470; y < 620; ++y)
    for (int x = 420; x < 860; ++x, ++n) {
      const uint8_t *p = a.at(x, y), *q = b.at(x, y);
      sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
    }
  return sum / (3.0 * n);
}

void Check(const std::string& name, int environment) {
  if (!engine::render::DisplayAvailable()) GTEST_SKIP() << "no display";
  const auto dir = std::filesystem::temp_directory_path() /
                   ("hauler-effects-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The two runs play side by side.
  auto withEffects = std::async(std::launch::async, Play, dir, environment, true);
  const Shots plain = Play(dir, environment, false);
  const Shots fx = withEffects.get();
  for (const shots::Image8* img : {&fx.driving, &fx.braking, &plain.driving, &plain.braking}) {
    ASSERT_EQ(img->w, shots::kW);
    ASSERT_EQ(img->h, shots::kH);
    EXPECT_GT(shots::LumaStddev(*img), 20) << "not blank";
  }
  // Lamps: dim while driving, bright while braking (the lamps are no effect: both runs).
  EXPECT_LT(BrightRed(fx.driving), 20);
  EXPECT_GT(BrightRed(fx.braking), 150);
  EXPECT_GT(BrightRed(plain.braking), 150);
  // Dust or spray while driving, and marks too once braking: the ground behind differs.
  EXPECT_GT(DifferenceBehind(fx.driving, plain.driving), 2.0);
  EXPECT_GT(DifferenceBehind(fx.braking, plain.braking), 4.0);
  if (!std::getenv("HAULER_KEEP_SHOTS")) std::filesystem::remove_all(dir);
}

TEST(EffectsShots, DesertBrakeLampsDustAndTyreMarks) {
  Check("desert", 2);
}

TEST(EffectsShots, SnowBrakeLampsSprayAndTyreMarks) {
  Check("snow", 1);
}

}  // namespace
