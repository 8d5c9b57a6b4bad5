#pragma once
// Command-line options of the hauler binary.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string script;
  int scene = 0;
  std::string dataDir;
  std::string config;
  int fps = 60;
  float seconds = -1;  // headless without a script: how long to run (-1: the demo length)
  bool verbose = false;
  std::optional<uint64_t> seed;
  // Headless: the autopilot plays mission levels (0: every level; -1: every environment).
  bool autopilot = false;
  int level = 0;
  int environment = -1;  // the run's random seed (default: from the clock)
  // Desktop player.
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Which of those the command line gave: they win over the settings file for this run.
  bool sizeGiven = false, fullscreenGiven = false, vsyncGiven = false;
  std::string screenshot;
  float screenshotAt = -1;
  int benchFrames = 0;
  bool gles = false;  // an OpenGL ES 3.0 context, the renderer a phone runs
};

enum class InfoAsked { None, Help, Version };

// Parses argv; on a bad option fills `error` and returns nullopt. `--help` and `--version` set
// `info`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error, InfoAsked& info);
const char* UsageText();

}  // namespace app
