#pragma once
// A scenario script played in the benchmark's own process, as the headless runner plays it, with
// the time of each frame.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/script.h"
#include "engine/engine.h"
#include "engine/store/store.h"

namespace bench {

// Plays `text` from a clean engine on an in-memory store: `prepare` runs on the clean engine
// first, `show` at each frame (false ends the run). Returns the microseconds of every frame, scene
// loads included; empty when the script does not parse.
inline std::vector<double> TimedScript(const std::string& text,
                                       const std::function<void()>& prepare,
                                       std::function<bool()> show) {
  using Clock = std::chrono::steady_clock;
  std::vector<app::ScriptLine> lines;
  std::string error;
  if (!app::ParseScript(text, lines, error)) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return {};
  }
  engine::ResetAll();
  engine::Store::OpenInMemory();
  if (prepare) prepare();
  std::vector<double> us;
  auto last = Clock::now();
  app::ScriptView view;
  view.showFrame = [&] {
    const bool open = show();
    const auto now = Clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(now - last).count());
    last = now;
    return open;
  };
  if (app::ScriptRunner(60, std::move(view)).Run(lines) != 0)
    std::fprintf(stderr, "drive failed\n");
  return us;
}

}  // namespace bench
