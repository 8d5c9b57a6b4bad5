// Many static colliders: a scene file of N static box colliders (a yard of crates, walls and
// kerbs of a few sizes) built, installed and given its first physics step. Figures: seconds and
// megabytes of resident memory to load 8,000 of them (goal: within 0.5 s), and the cost of a step
// once they are in the world.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double ResidentMb() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string Yard(int n) {
  static const char* sizes[] = {"[1, 1, 1]", "[2, 1, 0.5]", "[4, 2, 0.3]", "[0.5, 0.2, 3]"};
  std::string text = R"({"objects": [{"name": "Yard", "children": [)";
  for (int i = 0; i < n; ++i) {
    if (i) text += ",";
    int x = i % 100, z = i / 100;
    text += R"({"name": "Box)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x * 5) +
            ", 0.5, " + std::to_string(z * 5) +
            R"(], "components": [{"type": "BoxCollider", "size": )" + sizes[i % 4] + "}]}";
  }
  return text + "]}]}";
}

struct Load {
  double seconds, megabytes, stepUs;
};

Load Measure(int n) {
  engine::ResetAll();
  std::string text = Yard(n);
  double before = ResidentMb();
  auto t0 = Clock::now();
  auto build = engine::SceneBuilder::FromText(text, "yard.json");
  if (!build.ok()) {
    std::fprintf(stderr, "yard refused: %s\n", build.error.c_str());
    return {};
  }
  double parsed = std::chrono::duration<double>(Clock::now() - t0).count();
  engine::Engine::Get().SwitchScene(std::move(build.roots));
  engine::Physics::SyncTransforms();  // every collider in the world
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (getenv("HAULER_BENCH_DETAIL"))
    std::printf("  built in %.3f s, in the world at %.3f s\n", parsed, seconds);
  double megabytes = ResidentMb() - before;
  auto t1 = Clock::now();
  const int steps = 100;
  for (int i = 0; i < steps; ++i) engine::Physics::Simulate(0.02f);
  double stepUs = std::chrono::duration<double, std::micro>(Clock::now() - t1).count() / steps;
  if (engine::Physics::stats().staticColliders != n)
    std::fprintf(stderr, "only %d of %d colliders in the world\n",
                 engine::Physics::stats().staticColliders, n);
  auto t2 = Clock::now();
  engine::ResetAll();
  if (getenv("HAULER_BENCH_DETAIL"))
    std::printf("  torn down in %.3f s\n",
                std::chrono::duration<double>(Clock::now() - t2).count());
  return {seconds, megabytes, stepUs};
}

}  // namespace

int main(int argc, char** argv) {
  // The figures first, from a fresh process's heap; then other sizes to see how it scales.
  Load l = Measure(8000);
  std::printf("static_colliders_8000_load: %.3f s (goal 0.5 s)\n", l.seconds);
  std::printf("static_colliders_8000_memory: %.1f MB\n", l.megabytes);
  std::printf("static_colliders_8000_step: %.1f us\n", l.stepUs);
  std::vector<int> counts = {1000, 8000};
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  for (int n : counts) {
    Load m = Measure(n);
    std::printf("static colliders, %d: load %.3f s, %.1f MB resident, step %.1f us\n", n, m.seconds,
                m.megabytes, m.stepUs);
  }
  return 0;
}
