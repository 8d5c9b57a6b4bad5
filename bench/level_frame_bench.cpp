// A level's headless frame: every mission level played in this process by the autopilot (normal
// environment), each frame timed from the end of the one before (scene loads left out).
// Figures: mean microseconds per frame over all levels, and per level; the frame includes the
// autopilot's own planning. Each level is played a second time with every body kept awake.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot_run.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_file.h"
#include "engine/store/store.h"

namespace {

using Clock = std::chrono::steady_clock;

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / double(v.size());
}

// One level played by the autopilot, `rounds` times: its frames in microseconds, loads left out.
std::vector<double> PlayLevel(int level, int rounds, bool sleeping, int& status) {
  std::vector<double> frames;
  for (int r = 0; r < rounds; ++r) {
    engine::ResetAll();
    engine::Physics::SetSleeping(sleeping);
    engine::Store::OpenInMemory();
    std::vector<double> us;
    auto last = Clock::now();
    engine::Engine::Get().hooks.frameEnd.push_back([&] {
      auto now = Clock::now();
      us.push_back(std::chrono::duration<double, std::micro>(now - last).count());
      last = Clock::now();
    });
    app::Options o;
    o.headless = true;
    o.autopilot = true;
    o.level = level;
    o.environment = 0;
    status = std::max(status, app::RunAutopilot(o));
    engine::Engine::Get().hooks.frameEnd.pop_back();
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::erase_if(us, [&](double x) { return x > 20 * median + 2000; });  // loads
    frames.insert(frames.end(), us.begin(), us.end());
  }
  return frames;
}

}  // namespace

int main(int argc, char** argv) {
  engine::SetLogPrinting(false);
  engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  std::vector<double> all, allAwake;
  for (int level = 1; level <= 11; ++level) {
    int status = 0;
    std::vector<double> frames = PlayLevel(level, rounds, true, status);
    // The same level with every body kept awake, as the engine ran before bodies slept.
    int awakeStatus = 0;
    std::vector<double> awake = PlayLevel(level, rounds, false, awakeStatus);
    all.insert(all.end(), frames.begin(), frames.end());
    allAwake.insert(allAwake.end(), awake.begin(), awake.end());
    std::printf("level frame, level %d: %.1f us over %zu frames, %.1f us never sleeping%s\n", level,
                Mean(frames), frames.size(), Mean(awake),
                status ? " (the autopilot did not win)" : "");
  }
  double mean = Mean(all);
  std::printf("level_frame_mean: %.2f us\n", mean);
  // This bench on the tree before the autopilot kept what it looks up (commit 27715e7, this
  // machine, one round): the baseline of the halving goal.
  constexpr double kBaselineUs = 68.94;
  std::printf("level_frame_baseline_at_27715e7: %.2f us\n", kBaselineUs);
  std::printf("level_frame_ratio_to_baseline: %.2f x\n", mean / kBaselineUs);
  std::printf("level_frame_never_sleeping_mean: %.2f us\n", Mean(allAwake));
  std::printf("level_frame_ratio_to_never_sleeping: %.2f x\n", mean / Mean(allAwake));
  engine::ResetAll();
  return 0;
}
