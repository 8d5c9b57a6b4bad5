/*
 * Steps the engine with a fixed frame time until the game shows an end screen or a time cap is
 * passed. RunAutopilot picks the level and environment pairs and counts the losses. PlayOne passes
 * its pair to the game through the store, loads the scene, engages the autopilot and ticks,
 * reading the outcome from the game's own menus and level clock.
 */
#include "app/autopilot_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/scene_manager.h"
#include "engine/store/store.h"
#include "engine/time.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/AutopilotWorld.h"
#include "game/mission/TimeController.h"
#include "game/mission/UIManagerObject.h"

namespace app {

namespace {

const char* const kEnvironments[] = {"normal", "snow", "desert"};
constexpr int kGameplayScene = 2;
constexpr float kOvertime = 30;  // s past the limit a run may go before it counts as stuck

bool Showing(const engine::GameObjectRef& g) {
  return g && g->activeInHierarchy();
}

// One level in one environment from a fresh load; true when won.
bool PlayOne(int level, int environment, int fps) {
  // The choice is written before the load, under the keys AttractMode::Start also uses, but into
  // whichever store is open.
  auto& store = engine::Store::Get();
  store.SetString("Mode", "challange");
  store.SetInt("selectMode", environment);
  store.SetInt("LEVEL", level);
  const char* env = kEnvironments[environment];
  if (!engine::SceneManager::LoadImmediately(kGameplayScene)) {
    std::printf("level %d %s: scene refused: %s\n", level, env,
                engine::SceneManager::lastError().c_str());
    return false;
  }
  game::Autopilot* pilot = game::Autopilot::Engage();
  float dt = 1.0f / float(fps);
  // limit stays -1 until a running clock shows a positive time. With 120 s at first and 45 s left
  // now, used is 75.
  float limit = -1, used = 0;
  std::string result = "stuck";
  bool trace = std::getenv("HAULER_AUTOPILOT_TRACE") != nullptr;
  int frame = 0;
  for (;;) {
    engine::Engine::Get().Tick(dt);
    game::TimeController* clock = game::TimeController::Running();
    if (clock && limit < 0 && clock->timeToCompleteLevel > 0) limit = clock->timeToCompleteLevel;
    if (clock && limit > 0) used = limit - clock->timeToCompleteLevel;
    auto* ui = game::UIManagerObject::instance.get();
    // Tested before the failure screens, so a frame showing both counts as won.
    if (ui && Showing(ui->levelCompleteMenu)) {
      result = "won";
      break;
    }
    if (ui && (Showing(ui->levelFailMenu) || Showing(ui->timeupsDialog))) {
      result = "failed";
      break;
    }
    // Leaves result at "stuck": with a limit of 120 the run ends once used passes 150.
    if (limit > 0 && used > limit + kOvertime) break;
    if (trace && ++frame % (fps / 4) == 0) {
      vehicle::CarController* car = game::autopilot::ActiveCar();
      engine::Vec3 p = car ? car->transform().position() : engine::Vec3{};
      std::printf("  %5.1f s  %-50s %s at %.2f %.2f %.2f, %.1f km/h\n", double(used),
                  pilot->status().c_str(), car ? car->name().c_str() : "-", double(p.x),
                  double(p.y), double(p.z), car ? double(car->speed()) : 0.0);
    }
    // Also ends a run whose clock never started, where the overtime test is off.
    if (engine::Time::unscaledTime > 3600) break;
  }
  bool won = result == "won";
  std::printf("level %d %s: %s in %.0f s of %.0f s%s%s\n", level, env, result.c_str(),
              double(std::ceil(used)), double(limit),
              won ? "" : "; stopped at: ", won ? "" : pilot->status().c_str());
  std::fflush(stdout);
  return won;
}

}  // namespace

int RunAutopilot(const Options& o) {
  int fails = 0, runs = 0;
  for (int env = 0; env < 3; ++env) {
    // Environment 0 is a real choice, so only a negative value means all three; levels start at 1,
    // so 0 means all eleven.
    if (o.environment >= 0 && env != o.environment) continue;
    for (int level = 1; level <= 11; ++level) {
      if (o.level > 0 && level != o.level) continue;
      ++runs;
      if (!PlayOne(level, env, o.fps)) ++fails;
    }
  }
  game::Autopilot::Disengage();
  std::printf("autopilot: %d of %d won\n", runs - fails, runs);
  return fails == 0 ? 0 : 1;
}

}  // namespace app
