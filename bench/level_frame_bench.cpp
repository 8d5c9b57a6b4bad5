// A level's headless frame: every play_levelNN scenario played in this process through the
// script runner, each frame timed from the end of the one before (scene loads left out).
// Figures: mean microseconds per frame over all levels, and per level.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_file.h"
#include "engine/store/store.h"

namespace {

using Clock = std::chrono::steady_clock;

struct LevelRun {
  std::string name;
  int status = 0;
  std::vector<double> frameUs;
};

LevelRun Play(const std::filesystem::path& script) {
  LevelRun run;
  run.name = script.stem().string();
  std::ifstream in(script);
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<app::ScriptLine> lines;
  std::string error;
  if (!app::ParseScript(ss.str(), lines, error)) {
    run.status = 2;
    return run;
  }
  engine::ResetAll();
  engine::Store::OpenInMemory();
  auto last = Clock::now();
  app::ScriptView view;
  view.showFrame = [&] {
    auto now = Clock::now();
    run.frameUs.push_back(std::chrono::duration<double, std::micro>(now - last).count());
    last = Clock::now();
    return true;
  };
  run.status = app::ScriptRunner(60, std::move(view)).Run(lines);
  // A frame that held a scene load (or was the first after one) is a load, not a frame.
  std::vector<double> sorted = run.frameUs;
  std::sort(sorted.begin(), sorted.end());
  double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  std::erase_if(run.frameUs, [&](double us) { return us > 20 * median + 2000; });
  return run;
}

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / double(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  engine::SetLogPrinting(false);
  engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  std::filesystem::path dir = std::filesystem::path(HAULER_SOURCE_DIR) / "tests" / "scenarios";
  std::vector<std::filesystem::path> scripts;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("play_level", 0) == 0) scripts.push_back(e.path());
  std::sort(scripts.begin(), scripts.end());
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<double> all;
  for (auto& s : scripts) {
    std::vector<double> level;
    int status = 0;
    for (int r = 0; r < rounds; ++r) {
      LevelRun run = Play(s);
      status = std::max(status, run.status);
      level.insert(level.end(), run.frameUs.begin(), run.frameUs.end());
    }
    all.insert(all.end(), level.begin(), level.end());
    std::printf("level frame, %s: %.1f us over %zu frames%s\n", s.stem().c_str(), Mean(level),
                level.size(), status ? " (the script did not pass)" : "");
  }
  std::printf("level_frame_mean: %.2f us\n", Mean(all));
  engine::ResetAll();
  return 0;
}
