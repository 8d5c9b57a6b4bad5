// The desktop frame in a window (Xvfb with software GL under scripts/bench.sh): the truck driving
// and braking hard in the desert, dust, tyre marks and brake lamps on, at quality 6 and at quality
// 1, each beside the same drive with the truck's effects switched off.
// Figures: median frame milliseconds of the four drives (scene load and the first second left
// out), the effects' cost at each quality, and whether the goals hold: at quality 6 the effects
// add at most 15 % to the frame, and quality 1 draws the frame faster than quality 6.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/timed_script.h"
#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/player.h"
#include "engine/render_data/render_data.h"
#include "engine/scene_file.h"

namespace {

const char* kDrive = R"(store string Mode "challange"
store int LEVEL 2
store int selectMode 2
store int SELECTEDPlayer 0
load gameplay
press /Canvas/ObjectivePanel/Window/OkButton
%s
input throttle 1
seconds 5
input throttle 0
input brake 1
seconds 1.5
)";

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds of each frame shown after the first second of the drive.
std::vector<double> Drive(engine::render::ScriptWindow& window, int quality, bool effects) {
  char text[1024];
  std::snprintf(text, sizeof text, kDrive,
                effects ? "" : "set-active /Players/Truck0/Effects false");
  std::vector<double> ms = bench::TimedScript(
      text, [&] { engine::QualitySettings::SetQualityLevel(quality); },
      [&] { return window.ShowFrame(); });
  for (double& t : ms) t /= 1000;
  if (ms.size() > 60) ms.erase(ms.begin(), ms.begin() + 60);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  engine::SetLogPrinting(false);
  if (!engine::render::DisplayAvailable()) {
    std::printf("render_quality_bench: no display; skipped\n");
    return 0;
  }
  engine::Assets::Get().LoadFolder((engine::ContentDir() / "assets").string());
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  engine::render::PlayerOptions p;
  p.width = 1280;
  p.height = 720;
  p.vsync = false;
  auto window = engine::render::ScriptWindow::Open(p);
  if (!window) {
    std::printf("render_quality_bench: no window; skipped\n");
    return 0;
  }
  // Rounds interleave the four drives, so a busy machine slows them alike.
  std::vector<double> q6fx, q6plain, q1fx, q1plain;
  for (int r = 0; r < rounds; ++r) {
    for (auto [quality, effects, out] :
         {std::tuple{6, true, &q6fx}, std::tuple{6, false, &q6plain}, std::tuple{1, true, &q1fx},
          std::tuple{1, false, &q1plain}}) {
      auto v = Drive(*window, quality, effects);
      out->insert(out->end(), v.begin(), v.end());
    }
  }
  engine::ResetAll();
  window.reset();
  const double a = Median(q6fx), b = Median(q6plain), c = Median(q1fx), d = Median(q1plain);
  std::printf("frame_quality6_effects: %.2f ms\n", a);
  std::printf("frame_quality6_no_effects: %.2f ms\n", b);
  std::printf("frame_quality1_effects: %.2f ms\n", c);
  std::printf("frame_quality1_no_effects: %.2f ms\n", d);
  std::printf("effects_cost_quality6: %.2f x\n", b > 0 ? a / b : 0.0);
  std::printf("effects_cost_quality1: %.2f x\n", d > 0 ? c / d : 0.0);
  std::printf("quality1_over_quality6: %.2f x\n", a > 0 ? c / a : 0.0);
  std::printf("quality6_goal_met: %d bool\n", b > 0 && a <= 1.15 * b ? 1 : 0);
  std::printf("quality1_faster: %d bool\n", c < a ? 1 : 0);
  return 0;
}
