/*
 * Runs the game with no player at the controls and returns the exit status. A script takes
 * precedence over the autopilot, and with neither the engine is ticked for a fixed span of game
 * time. A script is read whole and parsed, then played by a ScriptRunner that takes over the view.
 */
#include "app/headless.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/autopilot_run.h"
#include "app/script.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/scene_manager.h"
#include "engine/time.h"

namespace app {

int RunHeadless(const Options& o, ScriptView view) {
  if (o.autopilot && o.script.empty()) return RunAutopilot(o);
  if (!o.script.empty()) {
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "hauler: cannot read script %s\n", o.script.c_str());
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<ScriptLine> lines;
    std::string error;
    if (!ParseScript(ss.str(), lines, error)) {
      std::fprintf(stderr, "script: %s\n", error.c_str());
      return 2;
    }
    return ScriptRunner(o.fps, std::move(view)).Run(lines);
  }
  // Negative means the option was not given; 0 is valid and runs no frames.
  float seconds = o.seconds >= 0 ? o.seconds : 10.0f;
  // The fraction is cut off: 0.99 s at 60 fps is 59.4, so 59 frames.
  int frames = int(seconds * float(o.fps));
  float dt = 1.0f / float(o.fps);
  std::printf("headless: running %d frames at %d fps from scene %d (%s)\n", frames, o.fps, o.scene,
              engine::SceneManager::GetActiveScene().name.c_str());
  for (int i = 0; i < frames && !engine::Application::quitRequested(); ++i) {
    engine::Engine::Get().Tick(dt);
    // Tested after each tick, so a scene refused in mid-run ends it there with status 2.
    if (!engine::SceneManager::lastError().empty()) {
      std::fprintf(stderr, "hauler: scene refused: %s\n",
                   engine::SceneManager::lastError().c_str());
      return 2;
    }
  }
  if (engine::Application::quitRequested()) std::printf("headless: the game quit\n");
  std::printf("headless: done at game time %.2f s in scene %s\n", double(engine::Time::time),
              engine::SceneManager::GetActiveScene().name.c_str());
  return engine::Application::exitCode();
}

}  // namespace app
