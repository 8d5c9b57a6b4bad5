// The soak runner: plays every level of every environment (and free driving) over and over, in
// this process, with the truck driven, and samples the resident memory. Built in the sanitizer
// build it also reports any leak at exit.
//
//   soak [--minutes M] [--seconds-per-level S] [--data-dir DIR]
//
// Prints a sample about once a minute and, at the end, the growth per minute over the second half
// of the run (the first fills caches, the log's buffer and, under the sanitizer, its quarantine)
// beside the growth after the first cycle.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/startup.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"

// A smaller quarantine than the sanitizer's default, so freed memory it holds back settles early.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=32";
}

namespace fs = std::filesystem;

namespace {

double ResidentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

long long FolderBytes(const fs::path& dir) {
  long long n = 0;
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) n += (long long)e.file_size(ec);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 20, perLevel = 20;
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--minutes" && i + 1 < argc)
      minutes = std::atof(argv[++i]);
    else if (a == "--seconds-per-level" && i + 1 < argc)
      perLevel = std::atof(argv[++i]);
    else if (a == "--data-dir" && i + 1 < argc)
      dataDir = argv[++i];
    else {
      std::fprintf(stderr, "usage: soak [--minutes M] [--seconds-per-level S] [--data-dir DIR]\n");
      return 2;
    }
  }
  if (!(minutes > 0) || !(perLevel > 0)) return 2;
  char tmpl[] = "/tmp/hauler-soak-XXXXXX";
  bool ownDir = dataDir.empty();
  if (ownDir) {
    if (!mkdtemp(tmpl)) return 2;
    dataDir = tmpl;
  }

  app::Options o;
  o.headless = true;
  o.dataDir = dataDir;
  if (int status = app::StartGame(o); status != 0) return status;
  engine::SetLogPrinting(false);

  auto& store = engine::Store::Get();
  const int framesPerLevel = int(perLevel * 60);
  auto run = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      // Something to do: drive forward, turning now and then.
      engine::Input::SetAxis("throttle", 0.7f);
      engine::Input::SetAxis("steer", (f / 120) % 3 == 0 ? 0.5f : 0.0f);
      // Each job dialog is taken, so the level's objectives run and control changes hands.
      if (f % 30 == 0)
        if (auto* ok = engine::Engine::Get().Find("/Canvas/ObjectivePanel/Window/OkButton");
            ok && ok->activeInHierarchy())
          if (auto* b = ok->GetComponent<engine::Button>(); b && b->interactable) b->Press();
      engine::Engine::Get().Tick(1.0f / 60);
    }
  };
  auto play = [&](const char* mode, int environment, int level) {
    store.SetString("Mode", mode);
    store.SetInt("selectMode", environment);
    store.SetInt("LEVEL", level);
    if (!engine::SceneManager::LoadImmediately(2)) {
      std::fprintf(stderr, "soak: gameplay scene refused: %s\n",
                   engine::SceneManager::lastError().c_str());
      return false;
    }
    run(framesPerLevel);
    // Back to the menu between plays, as a player does.
    engine::SceneManager::LoadImmediately(1);
    run(30);
    return true;
  };

  const auto start = std::chrono::steady_clock::now();
  auto elapsedMin = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
  };
  struct Sample {
    double minute, mb;
  };
  std::vector<Sample> samples;
  double nextPrint = 0;
  int cycle = 0, plays = 0;
  while (elapsedMin() < minutes) {
    for (int env = 0; env < 3; ++env)
      for (int level = 1; level <= 11; ++level) {
        if (!play("challange", env, level)) return 1;
        ++plays;
        if (elapsedMin() >= minutes) break;
      }
    if (!play("free", 1, 1)) return 1;
    ++plays;
    ++cycle;
    samples.push_back({elapsedMin(), ResidentMb()});
    if (samples.back().minute >= nextPrint || cycle == 1) {
      std::printf("soak: %.1f min, cycle %d, %d plays, resident %.1f MB, data folder %lld bytes\n",
                  samples.back().minute, cycle, plays, samples.back().mb, FolderBytes(dataDir));
      std::fflush(stdout);
      nextPrint = std::floor(samples.back().minute) + 1;
    }
  }
  std::printf("soak plays: %d in %d cycles of 33 levels and free driving, %.0f min of game time\n",
              plays, cycle, plays * (perLevel + 0.5) / 60);
  auto growth = [&](const Sample& a, const Sample& b) {
    return b.minute > a.minute ? (b.mb - a.mb) / (b.minute - a.minute) : 0.0;
  };
  if (samples.size() >= 3) {
    const Sample &first = samples.front(), &mid = samples[samples.size() / 2],
                 &end = samples.back();
    std::printf("soak resident: %.1f MB after the first cycle, %.1f MB at the end\n", first.mb,
                end.mb);
    std::printf("soak resident growth after the first cycle: %.2f MB/min\n", growth(first, end));
    std::printf("soak resident growth over the second half: %.2f MB/min\n", growth(mid, end));
  } else {
    std::printf("soak resident growth: unknown (run at least three cycles)\n");
  }
  std::printf("soak data folder: %lld bytes\n", FolderBytes(dataDir));
  engine::Engine::Get().Reset();
  engine::Store::Close();
  if (ownDir) fs::remove_all(dataDir);
  return 0;
}
