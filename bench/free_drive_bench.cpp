// Free drive, headless: the navigation-mesh bake of the free-drive map, and the frame of the
// free-drive scene with its rivals, cinematic camera, street car and walkers against the same
// scene with all that life switched off (the free drive as it was before it had any). The
// player's truck drives a wide circle meanwhile.
// Figures: bake milliseconds (mean of repeated bakes), microseconds per frame with the life and
// without it (the baseline: free drive before it had any life), and their ratio (goal: 2 at most).
// Usage: bench_free_drive_bench [ROUNDS] [life|bare]; a side named drives only that side (for a
// profiler) and skips the bake.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/timed_script.h"
#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/scene_file.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* kDrive = R"(store string Mode "free"
store int selectMode 1
store int SELECTEDPlayer 0
load gameplay
%s
press /Canvas/ObjectivePanel/Window/OkButton
input throttle 0.6
input steer 0.1
seconds %s
)";

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / double(v.size());
}

// Microseconds of each frame of a scripted drive, scene loads left out.
std::vector<double> Drive(bool life) {
  char text[1024];
  std::snprintf(text, sizeof text, kDrive, life ? "" : "set-active /FreeMode/Life false", "30");
  std::vector<double> us = bench::TimedScript(text, {}, [] { return true; });
  std::vector<double> sorted = us;
  std::sort(sorted.begin(), sorted.end());
  double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  std::erase_if(us, [&](double x) { return x > 20 * median + 2000; });
  return us;
}

}  // namespace

int main(int argc, char** argv) {
  engine::SetLogPrinting(false);
  engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string only = argc > 2 ? argv[2] : "";
  if (only == "life" || only == "bare") {
    std::vector<double> us;
    for (int r = 0; r < rounds; ++r) {
      auto a = Drive(only == "life");
      us.insert(us.end(), a.begin(), a.end());
    }
    std::printf("free_drive_frame_%s: %.2f us\n", only.c_str(), Mean(us));
    engine::ResetAll();
    return 0;
  }

  // The bake: the free-drive scene loaded, its static colliders baked again and again.
  Drive(true);
  std::vector<double> bakes;
  int polygons = 0;
  for (int i = 0; i < 10; ++i) {
    engine::NavGeometry g = engine::NavMesh::CollectSceneGeometry();
    auto t0 = Clock::now();
    engine::NavMesh::Get().Bake(std::move(g), false);
    bakes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    polygons = engine::NavMesh::Get().polygonCount();
  }
  std::printf("navmesh_bake_free_map: %.2f ms (%d polygons)\n", Mean(bakes), polygons);

  std::vector<double> with, without;
  for (int r = 0; r < rounds; ++r) {
    auto a = Drive(true);
    auto b = Drive(false);
    with.insert(with.end(), a.begin(), a.end());
    without.insert(without.end(), b.begin(), b.end());
  }
  auto pct = [](std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[size_t(q * double(v.size() - 1))];
  };
  std::printf("free drive frame, median: %.1f us with the life, %.1f us without\n", pct(with, .5),
              pct(without, .5));
  const double w = Mean(with), wo = Mean(without);
  std::printf("free_drive_frame_with_life: %.2f us\n", w);
  std::printf("free_drive_frame_without_life: %.2f us\n", wo);
  std::printf("free_drive_frame_ratio: %.2f x\n", wo > 0 ? w / wo : 0.0);
  engine::ResetAll();
  return 0;
}
